#include "platform/host/parse_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/child_signals.h"
#include "platform/host/parse_filter.h"
#include "platform/host/seccomp_library.h"
#include "platform/host/write_all.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// Where the child keeps its two descriptors.
constexpr int kFileFd = 3;
constexpr int kAnswerFd = 4;

// The child's own exit codes besides 0 (answer sent).
constexpr int kExitOutOfMemory = 3;
constexpr int kExitParseFault = 4;
constexpr int kExitCannotAnswer = 5;
constexpr int kExitCannotSetUp = 6;

constexpr std::size_t kReadChunk = 64 * 1024;

// The answer goes in a frame: its length in bytes first (in this
// machine's order: the child is a fork of the same program), then the
// answer itself.
using FrameLength = std::uint64_t;
constexpr std::size_t kFrameHead = sizeof(FrameLength);

// The pipe is widened to hold a large answer whole (the listing of 10,000
// members takes about 300 KB), so the child writes it at once and ends
// instead of waiting for the checker to read each 64 KiB of it. A kernel
// that refuses the size keeps its own.
constexpr int kAnswerPipeSize = 1 << 20;

#if defined(MERVO_SANITIZED_BUILD) || defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

// The checker's address space now, in bytes (0 when unknown).
std::uint64_t AddressSpaceSize() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return 0;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Puts the file at kFileFd and the answer pipe at kAnswerFd (each copied
// above both first, so neither move closes the other) and closes every
// other descriptor, the standard ones too.
bool PlaceDescriptors(int fileFd, int answerFd) {
  int file = fcntl(fileFd, F_DUPFD, 10);
  int answer = fcntl(answerFd, F_DUPFD, 10);
  if (file < 0 || answer < 0) return false;
  if (dup2(file, kFileFd) != kFileFd || dup2(answer, kAnswerFd) != kAnswerFd) return false;
  for (int fd : {0, 1, 2}) close(fd);
  return close_range(kAnswerFd + 1, ~0U, 0) == 0;
}

void DefaultSignals() {
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGXCPU, SIGSEGV, SIGBUS, SIGABRT}) {
    ::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

bool SetLimit(int resource, std::uint64_t soft, std::uint64_t hard) {
  struct rlimit limit {static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  return setrlimit(resource, &limit) == 0;
}

bool SetUpChild(pid_t parent, int fileFd, int answerFd, unsigned seconds, std::uint64_t size,
                const FilterProgram& filter) {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return false;
  setpgid(0, 0);
  DefaultSignals();
  if (!PlaceDescriptors(fileFd, answerFd)) return false;
  // The wall clock ends the child first; CPU time is the backstop.
  if (!SetLimit(RLIMIT_CPU, seconds + 1ULL, seconds + 2ULL)) return false;
  if (!SetLimit(RLIMIT_CORE, 0, 0)) return false;
  if (kLimitAddressSpace && size > 0 && !SetLimit(RLIMIT_AS, size + kChildMemory, size + kChildMemory)) return false;
  InstallParseFilter(filter);
  return true;
}

// Ends the child at once with the one call its filter allows for it,
// passing by the exit work of the runtime (a sanitizer's, say) that makes
// other calls.
[[noreturn]] void EndNow(int code) {
  syscall(SYS_exit_group, code);
  _exit(code);
}

int SendAnswer(const std::string& answer) {
  FrameLength length = answer.size();
  int error = WriteAll(kAnswerFd, std::string_view(reinterpret_cast<const char*>(&length), kFrameHead));
  return error != 0 ? error : WriteAll(kAnswerFd, answer);
}

[[noreturn]] void RunChild(pid_t parent, int fileFd, int answerFd, unsigned seconds, std::uint64_t size,
                           const FilterProgram& filter, const ChildParse& parse) {
  if (!SetUpChild(parent, fileFd, answerFd, seconds, size, filter)) EndNow(kExitCannotSetUp);
  std::string answer;
  try {
    answer = parse(kFileFd);
  } catch (const std::bad_alloc&) {
    EndNow(kExitOutOfMemory);
  } catch (...) {
    EndNow(kExitParseFault);
  }
  EndNow(SendAnswer(answer) == 0 ? 0 : kExitCannotAnswer);
}

struct Reading {
  std::string head;       // the answer's length, as far as it came
  std::optional<FrameLength> length;
  std::string bytes;      // the answer, as far as it came
  bool whole = false;     // the whole answer came
  bool ended = false;     // the child closed its end first
  bool tooLarge = false;  // it states or sends more than the largest answer
  bool timedOut = false;
};

// Takes what came; the answer is whole once its stated length has come.
// What the child sends after it is never read: nothing can change an
// answer once it is whole.
void TakeBytes(Reading& reading, std::string_view got, std::size_t largestAnswer) {
  if (!reading.length) {
    std::size_t taken = std::min(kFrameHead - reading.head.size(), got.size());
    reading.head.append(got.substr(0, taken));
    got.remove_prefix(taken);
    if (reading.head.size() < kFrameHead) return;
    FrameLength length = 0;
    std::memcpy(&length, reading.head.data(), kFrameHead);
    reading.tooLarge = length > largestAnswer;
    if (reading.tooLarge) return;
    reading.length = length;
  }
  reading.bytes.append(got.substr(0, std::min<std::size_t>(got.size(), *reading.length - reading.bytes.size())));
  reading.whole = reading.bytes.size() == *reading.length;
}

// Reads the answer until its frame is whole, or the child closes its end,
// sends too much or runs out of time.
void ReadAnswer(int readEnd, unsigned seconds, std::size_t largestAnswer, Reading& reading) {
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  char chunk[kReadChunk];
  while (!reading.whole && !reading.ended && !reading.tooLarge) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) {
      reading.timedOut = true;
      return;
    }
    struct pollfd wanted {readEnd, POLLIN, 0};
    int ready = poll(&wanted, 1, static_cast<int>(left) + 1);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    ssize_t got = read(readEnd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      reading.ended = true;
    } else {
      TakeBytes(reading, std::string_view(chunk, static_cast<std::size_t>(got)), largestAnswer);
    }
  }
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) + (name != nullptr ? std::string(" (") + name + ")" : "");
}

std::string FailureOf(int waitStatus, const Reading& reading, unsigned seconds, std::size_t largestAnswer) {
  if (reading.timedOut) return "did not end within " + std::to_string(seconds) + " s";
  if (reading.tooLarge) return "answered with more than " + std::to_string(largestAnswer) + " bytes";
  if (WIFSIGNALED(waitStatus)) {
    int signal = WTERMSIG(waitStatus);
    if (signal == SIGSYS) return "made a system call that parsing has no need of";
    if (signal == SIGXCPU) return "ran out of CPU time (" + std::to_string(seconds + 1) + " s)";
    return "was ended by " + SignalText(signal);
  }
  switch (WEXITSTATUS(waitStatus)) {
    case 0: return "lost its answer";
    case kExitOutOfMemory: return "ran out of memory";
    case kExitParseFault: return "failed";
    case kExitCannotAnswer: return "could not send its answer";
    case kExitCannotSetUp: return "could not be set up";
    default: return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
  }
}

pid_t ReapChild(pid_t pid, int& waitStatus) {
  pid_t got = 0;
  while ((got = waitpid(pid, &waitStatus, 0)) < 0 && errno == EINTR) {
  }
  return got;
}

// A child that has answered is killed at once but reaped later, so the
// checker goes on while the kernel takes the child's copy of its memory
// down: whichever have ended are reaped at each later parse, and the rest
// are waited for when the checker ends.
std::vector<pid_t> answeredChildren;

void ReapAnsweredChildren(int options) {
  std::erase_if(answeredChildren, [options](pid_t pid) {
    pid_t got = 0;
    while ((got = waitpid(pid, nullptr, options)) < 0 && errno == EINTR) {
    }
    return got != 0;
  });
}

struct ReapAtEnd {
  ~ReapAtEnd() { ReapAnsweredChildren(0); }
} reapAtEnd;

// The filter program, compiled once for the run before the first child.
const FilterProgram& ChildFilter() {
  static const FilterProgram program = [] {
    LoadSeccompLibrary();
    return CompileParseFilter(kFileFd, kAnswerFd);
  }();
  return program;
}

// Starts the child in a group of its own. It is the checker's own work, not
// an outside program: a break ends the checker, and the child dies with it.
pid_t StartChild(int fileFd, int answerFd, unsigned seconds, const ChildParse& parse) {
  const FilterProgram& filter = ChildFilter();
  std::uint64_t size = AddressSpaceSize();
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) RunChild(parent, fileFd, answerFd, seconds, size, filter, parse);
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

// Kills the whole group; the child is not reaped yet, so the group is still
// its own.
void KillChild(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

ChildAnswer Failed(std::string why) { return ChildAnswer{false, "", std::move(why)}; }

}  // namespace

ChildAnswer ParseInChild(const std::string& hostPath, unsigned seconds, std::size_t largestAnswer,
                         const ChildParse& parse) {
  int fileFd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fileFd < 0) return Failed(std::string("could not open the file: ") + std::strerror(errno));
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    int err = errno;
    close(fileFd);
    return Failed(std::string("could not be started: ") + std::strerror(err));
  }
  fcntl(pipeEnds[1], F_SETPIPE_SZ, kAnswerPipeSize);
  KeepChildStatuses();
  ReapAnsweredChildren(WNOHANG);
  pid_t pid = StartChild(fileFd, pipeEnds[1], seconds, parse);
  int err = errno;
  close(pipeEnds[1]);
  close(fileFd);
  if (pid < 0) {
    close(pipeEnds[0]);
    return Failed(std::string("could not be started: ") + std::strerror(err));
  }
  Reading reading;
  ReadAnswer(pipeEnds[0], seconds, largestAnswer, reading);
  close(pipeEnds[0]);
  KillChild(pid);
  ReapAnsweredChildren(WNOHANG);
  if (reading.whole) {
    answeredChildren.push_back(pid);
    return ChildAnswer{true, std::move(reading.bytes), ""};
  }
  int waitStatus = 0;
  if (ReapChild(pid, waitStatus) != pid) return Failed("lost its exit status");
  return Failed(FailureOf(waitStatus, reading, seconds, largestAnswer));
}

}  // namespace host

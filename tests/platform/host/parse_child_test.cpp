// The parsing child: what it sends comes back whole, and each way it can
// fail (out of time or memory, a crash, a forbidden call, too long an
// answer) is told apart while the checker goes on. While it runs, the child
// is looked at from outside: its descriptors, group, limits and filter.
#include "platform/host/parse_child.h"

#include <fcntl.h>
#include <sys/syscall.h>

#include <chrono>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <new>
#include <stdexcept>
#include <thread>

#include "tests/platform/host/host_test_util.h"

namespace {

using host::ChildAnswer;
using host::ParseInChild;

constexpr std::size_t kLargest = 4 << 20;

#if defined(MERVO_SANITIZED_BUILD)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class ParseChild : public ::testing::Test {
 protected:
  void SetUp() override { host_test::WriteText(file, "archive bytes"); }
  ScratchDir scratch;
  std::string file = scratch / "upload.bin";
};

volatile bool forever = true;
volatile std::uintptr_t unmappedAddress = 16;

std::string Spin() {
  while (forever) {
  }
  return "";
}

std::string Crash() {
  *reinterpret_cast<volatile int*>(unmappedAddress) = 1;
  return "";
}

// Sends the head of an answer's frame, as if its stated length of bytes were
// to follow.
std::string SendFrameHead(std::uint64_t length) {
  if (write(4, &length, sizeof length) != sizeof length) return "";
  return "";
}

// A child of this process's main thread now, or 0.
pid_t ChildNow() {
  std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
  pid_t pid = 0;
  return children >> pid ? pid : 0;
}

// The child, once it has been forked (0 if none comes within 5 s).
pid_t AwaitChild() {
  for (int i = 0; i < 500; ++i) {
    if (pid_t pid = ChildNow()) return pid;
    usleep(10'000);
  }
  return 0;
}

std::string ProcFile(pid_t pid, const std::string& name) {
  return host_test::ReadAll("/proc/" + std::to_string(pid) + "/" + name);
}

std::vector<std::string> Descriptors(pid_t pid) {
  std::vector<std::string> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    fds.push_back(entry.path().filename().string() + " " + std::filesystem::read_symlink(entry.path()).string());
  }
  std::sort(fds.begin(), fds.end());
  return fds;
}

}  // namespace

TEST_F(ParseChild, TheAnswerComesBackWhole) {
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  ChildAnswer answer = ParseInChild(file, 5, kLargest, [&](int fd) {
    char bytes[64];
    ssize_t got = read(fd, bytes, sizeof bytes);
    return std::string(bytes, static_cast<std::size_t>(got)) + large;
  });
  ASSERT_TRUE(answer.answered) << answer.failure;
  EXPECT_EQ(answer.bytes, "archive bytes" + large);
  EXPECT_EQ(ParseInChild(file, 5, kLargest, [](int) { return std::string(); }).answered, true);
}

// An answer is taken as soon as it is whole; the child is killed then and
// reaped later, by the next parse. Nothing the child does after the whole
// answer, such as sending more or crashing, changes what the checker takes.
TEST_F(ParseChild, AWholeAnswerIsTakenAndTheChildReapedLater) {
  ChildAnswer first = ParseInChild(file, 5, kLargest, [](int) { return std::string("first"); });
  ASSERT_TRUE(first.answered) << first.failure;
  EXPECT_EQ(first.bytes, "first");
  pid_t answered = ChildNow();
  ASSERT_NE(answered, 0) << "reaped before the call returned";
  EXPECT_TRUE(host_test::WaitUntilGone(answered));

  // A parser that writes a whole frame of its own and then more, and then
  // crashes: the frame is the answer, and the crash comes too late.
  ChildAnswer forged = ParseInChild(file, 5, kLargest, [](int) {
    std::uint64_t length = 4;
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame += "sentMORE";
    if (write(4, frame.data(), frame.size()) < 0) return std::string();
    return Crash();
  });
  ASSERT_TRUE(forged.answered) << forged.failure;
  EXPECT_EQ(forged.bytes, "sent");
  EXPECT_TRUE(host_test::WaitUntilGone(ChildNow()));
  EXPECT_TRUE(ParseInChild(file, 5, kLargest, [](int) { return std::string(); }).answered);
  EXPECT_NE(ChildNow(), answered) << "the first child was never reaped";
}

TEST_F(ParseChild, EachFailureIsToldApart) {
  struct Case {
    const char* what;
    host::ChildParse parse;
    std::string failure;
  } cases[] = {
      {"spins", [](int) { return Spin(); }, "did not end within 1 s"},
      {"crashes", [](int) { return Crash(); },
       "was ended by signal 11 (Segmentation fault)"},
      {"opens a file", [](int) { return std::to_string(open("/etc/passwd", O_RDONLY)); },
       "made a system call that parsing has no need of"},
      {"asks for its pid", [](int) { return std::to_string(syscall(SYS_getpid)); },
       "made a system call that parsing has no need of"},
      {"reads another descriptor", [](int) { char c; return std::to_string(read(0, &c, 1)); },
       "made a system call that parsing has no need of"},
      {"answers too much", [](int) { return std::string(kLargest + 1, 'x'); },
       "answered with more than " + std::to_string(kLargest) + " bytes"},
      {"states too long an answer", [](int) { return SendFrameHead(std::uint64_t{kLargest} + 1); },
       "answered with more than " + std::to_string(kLargest) + " bytes"},
      {"sends less than it states", [](int) { return SendFrameHead(100) + Crash(); },
       "was ended by signal 11 (Segmentation fault)"},
      {"throws", [](int) -> std::string { throw std::runtime_error("fault"); }, "failed"},
      {"runs out of memory", [](int) -> std::string { throw std::bad_alloc(); }, "ran out of memory"},
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    ChildAnswer answer = ParseInChild(file, 1, kLargest, c.parse);
    EXPECT_FALSE(answer.answered) << c.what;
    EXPECT_EQ(answer.failure, c.failure) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
    EXPECT_EQ(ChildNow(), 0) << c.what << ": a child was left behind";
  }
  ChildAnswer missing = ParseInChild(file + ".gone", 1, kLargest, [](int) { return std::string("x"); });
  EXPECT_EQ(missing.failure, "could not open the file: No such file or directory");
}

// The address-space limit stops a parser that takes memory without end
// (sanitizer builds have none: their shadow memory is far larger).
TEST_F(ParseChild, AParserThatTakesMemoryWithoutEndRunsOutOfIt) {
  if (kSanitized) GTEST_SKIP() << "no address-space limit in sanitizer builds";
  ChildAnswer answer = ParseInChild(file, 20, kLargest, [](int) -> std::string {
    static std::vector<char*> kept;
    for (;;) {
      char* block = new char[64 << 20];
      std::fill_n(block, 64 << 20, 1);
      kept.push_back(block);
    }
  });
  EXPECT_EQ(answer.failure, "ran out of memory");
}

// Looked at from outside while it spins: the file and the answer pipe are
// its only descriptors, it leads a group of its own, and its limits and
// filter are in place. It is gone when the call returns.
TEST_F(ParseChild, TheChildHoldsOnlyTheFileAndThePipeUnderItsLimits) {
  pid_t child = 0;
  std::vector<std::string> fds;
  std::string stat, status, limits;
  std::thread look([&] {
    child = AwaitChild();
    usleep(200'000);
    fds = Descriptors(child);
    stat = ProcFile(child, "stat");
    status = ProcFile(child, "status");
    limits = ProcFile(child, "limits");
  });
  ChildAnswer answer = ParseInChild(file, 1, kLargest, [](int) { return Spin(); });
  look.join();
  EXPECT_EQ(answer.failure, "did not end within 1 s");
  ASSERT_NE(child, 0);
  ASSERT_EQ(fds.size(), 2U);
  EXPECT_EQ(fds[0], "3 " + file);
  EXPECT_TRUE(fds[1].starts_with("4 pipe:")) << fds[1];
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string state;
  pid_t parent = 0, group = 0;
  fields >> state >> parent >> group;
  EXPECT_EQ(parent, getpid());
  EXPECT_EQ(group, child);
  EXPECT_NE(status.find("Seccomp:\t2"), std::string::npos) << status;
  EXPECT_NE(limits.find("Max cpu time              2                    3                    seconds"),
            std::string::npos) << limits;
  bool addressLimited = limits.find("Max address space         unlimited") == std::string::npos;
  EXPECT_EQ(addressLimited, !kSanitized) << limits;
  EXPECT_TRUE(host_test::RunsNoMore(child));
}

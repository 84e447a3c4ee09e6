/*
 * Builds a throwaway directory tree laid out like a BBS host, runs the checker in it as a child
 * process, and collects its exit code, screen, caller output and log. The tree starts with a
 * signature file, a scanner script and a configuration; tests then add archives and pick run
 * options. RunMervock chooses a plain file, a fifo or a pseudo-terminal as the caller's line, and
 * the child learns of it through its environment. Changes to tree.config reach the child only
 * after WriteConfig has put them on disk.
 */
#include "tests/checker/bbs_tree.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "config/config_defaults.h"

namespace {

std::string HexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // Reading as unsigned keeps the index in 0 to 15 for bytes above 0x7F too. 'E' is 0x45 and gives
  // "45".
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

// Changes directory in the child, so the test process keeps its own. Exit code 127 means that
// either chdir or exec failed; a nonzero exit or a death by signal ends in an exception.
void RunTool(const std::string& dir, const std::vector<std::string>& argv) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("tool failed: " + argv[0]);
}

// Members are named relative to the work directory, so the archive stores "A/B.TXT" and not a host
// path. The archive path must directly follow the command's options, before the members.
void MakeArchive(const BbsTree& tree, const std::string& name, const std::map<std::string, std::string>& members,
                 const std::vector<std::string>& command) {
  std::string work = tree.root + "/ARCHWORK";
  MakeDirs(work);
  std::vector<std::string> argv = command;
  argv.push_back(tree.receive + "/" + name);
  for (const auto& [member, bytes] : members) {
    std::filesystem::create_directories(std::filesystem::path(work + "/" + member).parent_path());
    WriteHostFile(work + "/" + member, bytes);
    argv.push_back(member);
  }
  RunTool(work, argv);
  // Removes the files but leaves subdirectories. They don't leak into a later archive, since the
  // tool is given member names and not the whole directory.
  for (const auto& member : members) unlink((work + "/" + member.first).c_str());
}

// The default record, with a home on drive C:, no pause, the scanner
// wrapper and two real engines.
void DefaultConfig(BbsTree& tree) {
  ConfigRecord& c = tree.config;
  c = DefaultConfigRecord();
  StoreText(c.HomeDir, "C:\\BBS\\MERVO");
  StoreText(c.DelayText, "0");
  StoreText(c.VirusScanner, "C:\\UTIL\\SCAN.SH");
  // Extension and command are paired by index, so the count must match the slots filled below.
  c.EngineCount = 2;
  StoreText(c.EngineExt[0], "ZIP");
  StoreText(c.EngineCmd[0], "/usr/bin/unzip -qq -o %F");
  StoreText(c.EngineExt[1], "TAR");
  StoreText(c.EngineCmd[1], "/usr/bin/unar -q -f -D %F");
}

// Runs in the forked child, so the test process keeps its environment. The limits are cleared
// first and options.env is applied last: a value from WithEnv survives the unsetenv calls, and
// CallerOnTerminal can replace MERVO_COM1.
void SetChildEnvironment(const BbsTree& tree, const RunOptions& options) {
  setenv("MERVO_DRIVE_C", tree.root.c_str(), 1);
  setenv("MERVO_COM1", options.fifoReader.empty() ? tree.callerDevice.c_str() : options.fifoReader.c_str(), 1);
  unsetenv("MERVO_TIMEOUT");
  unsetenv("MERVO_MAX_ENTRIES");
  unsetenv("MERVO_MAX_UNPACKED");
  unsetenv("MERVO_MAX_DEPTH");
  unsetenv("MERVO_MAX_NESTING");
  for (const char* record : {"MERVO_RESULTS", "MERVO_SYSLOG", "MERVO_NODE"}) unsetenv(record);
  std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
  // Faketime works by preloading a library, which the sanitizer's link-order check could reject at
  // startup. The settings are appended because later ones override earlier ones.
  setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0:detect_leaks=0").c_str(), 1);
  for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace

std::string EicarBytes() {
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*");
}

// Fields are name, file type (0 for any), offset (* for anywhere) and hex bytes. Only the readable
// middle of the test string is matched, so a file with that text at any position is detected.
std::string EicarSignature() {
  return "Mervo.Test.Eicar:0:*:" + HexOf("EICAR-STANDARD-ANTIVIRUS-TEST-FILE") + "\n";
}

BbsTree MakeBbsTree() {
  BbsTree tree;
  tree.scratch = MakeScratchTree();
  tree.root = tree.scratch.root;
  tree.home = tree.root + "/BBS/MERVO";
  tree.receive = tree.root + "/BBS/TEMP";
  tree.test = tree.root + "/BBS/TEMP/TEST";
  tree.hold = tree.root + "/BBS/HOLD";
  tree.files = tree.root + "/BBS/FILES";
  tree.util = tree.root + "/UTIL";
  tree.callerDevice = tree.root + "/COM1.OUT";
  for (const std::string& dir : {tree.home, tree.test, tree.hold, tree.files, tree.util}) MakeDirs(dir);
  WriteHostFile(tree.util + "/MERVO.NDB", EicarSignature());
  // The script finds the signature file beside itself through $0, and -d makes clamscan load that
  // file instead of the installed databases. Exec leaves no shell between the checker and the
  // scanner.
  WriteScript(tree, "SCAN.SH",
              "exec /usr/bin/clamscan --no-summary --quiet -r -d \"$(dirname \"$0\")/MERVO.NDB\" \"$@\"\n");
  DefaultConfig(tree);
  WriteConfig(tree);
  return tree;
}

void RemoveBbsTree(const BbsTree& tree) { RemoveScratchTree(tree.scratch); }

std::vector<std::string> TestDirLeftovers(const BbsTree& tree) {
  std::vector<std::string> left = ListDir(tree.test);
  auto marker = std::find(left.begin(), left.end(), ".mervock-test");
  // Only an empty marker is forgiven; one with content stays in the list, so a test sees it as a
  // leftover.
  if (marker != left.end() && ReadHostFile(tree.test + "/" + *marker).empty()) left.erase(marker);
  return left;
}

// The file is the record's memory image, so the layout of ConfigRecord is the file format.
// WriteConfigBytes can write any other content, such as a short record.
void WriteConfig(const BbsTree& tree) {
  WriteConfigBytes(tree, std::string(reinterpret_cast<const char*>(&tree.config), sizeof tree.config));
}

void WriteConfigBytes(const BbsTree& tree, const std::string& bytes) {
  WriteHostFile(tree.home + "/MERVOCK.CFG", bytes);
}

std::string WriteScript(const BbsTree& tree, const std::string& name, const std::string& body) {
  std::string path = tree.util + "/" + name;
  WriteHostFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path;
}

void MakeZip(const BbsTree& tree, const std::string& name, const std::map<std::string, std::string>& members) {
  MakeArchive(tree, name, members, {"zip", "-q", "-X"});
}

void MakeTar(const BbsTree& tree, const std::string& name, const std::map<std::string, std::string>& members) {
  // The f must come last, because tar takes the next argument, added by MakeArchive, as the
  // archive's name.
  MakeArchive(tree, name, members, {"tar", "-cf"});
}

static std::string WorkDirOf(const BbsTree& tree) { return tree.root + "/ARCHWORK"; }

void WriteWorkFile(const BbsTree& tree, const std::string& relative, const std::string& bytes) {
  std::string path = WorkDirOf(tree) + "/" + relative;
  // The path has a slash even for a bare name: "A/B.TXT" creates ARCHWORK/A, and "B.TXT" just
  // ARCHWORK.
  MakeDirs(path.substr(0, path.rfind('/')));
  WriteHostFile(path, bytes);
}

// The script runs inside the work directory, with R holding the receive directory for its output.
// The second "sh" fills $0, so the two paths arrive as $1 and $2.
bool MakeArchiveByScript(const BbsTree& tree, const std::string& script) {
  std::string work = WorkDirOf(tree);
  MakeDirs(work);
  std::string command = "cd \"$1\" && R=\"$2\" && " + script;
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), "sh", work.c_str(), tree.receive.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A script may leave directories without write permission, which would stop rm, so chmod goes
  // first. Cleanup runs even after a failed script, and its own failure also makes the result
  // false.
  bool removed = std::system(("chmod -R u+rwx '" + work + "' && rm -rf '" + work + "'").c_str()) == 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && removed;
}

RunOptions FixedClock() {
  RunOptions options;
  options.fixedClock = true;
  return options;
}

RunOptions FixedClockThroughFifo(const std::string& fifo) {
  RunOptions options = FixedClock();
  options.fifoReader = fifo;
  return options;
}

RunOptions FixedClockOnATerminal() {
  RunOptions options = FixedClock();
  options.terminalCaller = true;
  return options;
}

RunOptions WithEnv(const std::string& name, const std::string& value) {
  RunOptions options;
  options.env[name] = value;
  return options;
}

RunOptions WithFileSizeLimit(long bytes) {
  RunOptions options;
  options.fileSizeLimit = bytes;
  return options;
}

RunOptions AsUser(const std::string& user) {
  RunOptions options;
  options.user = user;
  return options;
}

// The child leads a new group, so a test can signal the checker and its children through the
// negative pid without hitting itself.
RunOptions InOwnProcessGroup() {
  RunOptions options;
  options.ownProcessGroup = true;
  return options;
}

RunOptions WithoutDevices() {
  RunOptions options;
  // StartMervock appends the binary and its arguments after this wrapper, so the shell sees the
  // binary as $0 and the arguments as $@. The empty tmpfs hides /dev in the new mount namespace
  // only.
  options.wrapper = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", "mount -t tmpfs tmpfs /dev && exec \"$0\" \"$@\""};
  return options;
}

namespace {

// Every entry of the tree that the tests made (links themselves) goes to
// the user; one a test gave to a third user stays that user's.
void GiveTreeTo(const BbsTree& tree, const std::string& user) {
  passwd* account = getpwnam(user.c_str());
  if (account == nullptr) throw std::runtime_error("no user " + user);
  auto give = [&](const std::string& path) {
    struct stat info {};
    // Skipping entries with another owner also makes a second run in the same tree harmless, as
    // those given away earlier are passed over.
    if (lstat(path.c_str(), &info) != 0 || info.st_uid != geteuid()) return;
    if (lchown(path.c_str(), account->pw_uid, account->pw_gid) != 0) throw std::runtime_error("cannot give " + path + " to " + user);
  };
  // The iterator below does not yield the root itself.
  give(tree.root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root)) give(entry.path());
}

// The build tree may lie where the user cannot reach it (a clone under
// /root): the program runs from a copy in the scratch tree.
std::string CopyForUser(const BbsTree& tree, const std::string& binary) {
  std::string copy = tree.root + "/BIN/" + std::filesystem::path(binary).filename().string();
  if (HostExists(copy)) return copy;
  MakeDirs(tree.root + "/BIN");
  std::filesystem::copy_file(binary, copy);
  return copy;
}

}  // namespace

// Returns the pid without waiting, so the caller must reap it. The command is built from the
// outside in: runuser, faketime, the wrapper, the binary, its arguments. Its first word needs a
// full path, because execv does not search PATH.
int StartMervock(const BbsTree& tree, const std::vector<std::string>& args, const RunOptions& options,
                 const std::string& screenFile) {
  std::string binary = std::string(MERVO_BUILD_DIR) + "/" + options.program;
  std::vector<std::string> argv;
  if (!options.user.empty() && geteuid() == 0) {
    // The copy must exist before the tree is given away, so that it changes owner too. The -m
    // below keeps the environment, without which the MERVO_ variables would be lost.
    binary = CopyForUser(tree, binary);
    GiveTreeTo(tree, options.user);
    argv = {"/usr/sbin/runuser", "-u", options.user, "-m", "--"};
  }
  if (options.fixedClock) argv.insert(argv.end(), {"/usr/bin/faketime", "-f", "2026-03-07 21:41:00"});
  argv.insert(argv.end(), options.wrapper.begin(), options.wrapper.end());
  argv.push_back(binary);
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t child = fork();
  if (child == 0) {
    if (options.ownProcessGroup) setpgid(0, 0);
    if (chdir(tree.home.c_str()) != 0) _exit(126);
    int out = options.screenFd >= 0 ? options.screenFd : open(screenFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDONLY);
    int errors = open((screenFile + ".ERR").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(errors, 2);
    dup2(null, 0);
    // Closing comes after the dup2 calls, which would otherwise open the same numbers again.
    for (int fd : options.closedStreams) close(fd);
    SetChildEnvironment(tree, options);
    if (options.fileSizeLimit > 0) {
      // Setting the hard limit as well keeps an unprivileged child from raising it. The limit
      // survives exec and also covers the screen file.
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> cargs;
    for (const std::string& arg : argv) cargs.push_back(const_cast<char*>(arg.c_str()));
    cargs.push_back(nullptr);
    execv(cargs[0], cargs.data());
    _exit(127);
  }
  return child;
}

int WaitMervock(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A normal exit gives 0 to 255 and a death by signal the negated number, so SIGKILL reads as -9.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

namespace {

// Reads the caller's end until the checker has ended and nothing more is in it.
std::string DrainUntilExit(int fd, int pid, int& exitCode) {
  std::string bytes;
  char buffer[4096];
  // Seeing the exit does not end the loop at once: one more pass picks up bytes written between
  // the last read and the exit.
  bool ended = false;
  while (true) {
    pollfd wait{fd, POLLIN, 0};
    // The 50 ms bound lets a silent child's exit be noticed. The descriptor must be non-blocking,
    // or the read below would hang before waitpid is reached.
    poll(&wait, 1, 50);
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    if (ended) break;
    int status = 0;
    // This reaps the child, so WaitMervock must not be called for the same pid afterwards.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      ended = true;
    }
  }
  return bytes;
}

std::string CallerThroughFifo(const BbsTree& tree, const std::vector<std::string>& args, const RunOptions& options,
                              const std::string& screenFile, int& exitCode) {
  mkfifo(options.fifoReader.c_str(), 0600);
  // Opening the read end first, without blocking, succeeds with no writer present, and the child's
  // open for writing then finds a reader waiting.
  int fd = open(options.fifoReader.c_str(), O_RDONLY | O_NONBLOCK);
  std::string caller = DrainUntilExit(fd, StartMervock(tree, args, options, screenFile), exitCode);
  close(fd);
  return caller;
}

// The caller's line is a pseudo-terminal, set raw as a BBS sets its lines.
std::string CallerOnTerminal(const BbsTree& tree, const std::vector<std::string>& args, const RunOptions& options,
                             const std::string& screenFile, int& exitCode) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(master);
  unlockpt(master);
  std::string terminal = ptsname(master);
  int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);  // kept open: the master then never hangs up
  termios raw{};
  tcgetattr(slave, &raw);
  // Without raw mode the terminal would turn each "\n" into "\r\n", and the captured bytes would
  // differ from those sent.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(master, F_SETFL, O_NONBLOCK);
  RunOptions onTerminal = options;
  onTerminal.env["MERVO_COM1"] = terminal;
  std::string caller = DrainUntilExit(master, StartMervock(tree, args, onTerminal, screenFile), exitCode);
  close(slave);
  close(master);
  return caller;
}

}  // namespace

RunResult RunMervock(const BbsTree& tree, const std::vector<std::string>& args, const RunOptions& options) {
  std::string screenFile = tree.root + "/SCREEN.OUT";
  // Empties the caller file so that output of an earlier run is not read again. FILE.LOG is not
  // cleared here.
  WriteHostFile(tree.callerDevice, "");
  RunResult result;
  // A fifo takes precedence if terminalCaller is set as well.
  if (!options.fifoReader.empty()) {
    result.caller = CallerThroughFifo(tree, args, options, screenFile, result.exitCode);
  } else if (options.terminalCaller) {
    result.caller = CallerOnTerminal(tree, args, options, screenFile, result.exitCode);
  } else {
    result.exitCode = WaitMervock(StartMervock(tree, args, options, screenFile));
    result.caller = ReadHostFile(tree.callerDevice);
  }
  result.screen = ReadHostFile(screenFile);
  result.log = ReadHostFile(tree.home + "/FILE.LOG");
  return result;
}

#include "platform/host/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/local_screen.h"
#include "platform/host/program_timeout.h"
#include "platform/host/screen_text_filter.h"
#include "tests/platform/host/host_test_util.h"

namespace {

using host_test::ReadAll;
using host_test::WriteText;

class RunProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("MERVO_TIMEOUT"); }
  void TearDown() override { unsetenv("MERVO_TIMEOUT"); }

  static host::ProgramRun Shell(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"-c", script, "sh"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return host::RunHostProgram("/bin/sh", arguments);
  }

  ScratchDir dir_;
};

TEST_F(RunProgramTest, StatusIsTheExitCodeOrTheKindAndNumberOfTheEndingSignal) {
  struct Case {
    std::string script;
    int status;
  };
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 1", 1},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -INT $$", 256 * 1 + SIGINT},
      {"kill -TERM $$", 256 * 2 + SIGTERM},
      {"kill -KILL $$", 256 * 2 + SIGKILL},
      {"kill -SEGV $$", 256 * 2 + SIGSEGV},
  };
  for (const Case& c : cases) {
    host::ProgramRun run = Shell(c.script);
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(run.failure, "") << c.script;
  }
}

// An engine unpacks into the directory it starts in; the checker's own
// current directory is never changed for it.
TEST_F(RunProgramTest, TheProgramStartsInTheDirectoryGivenAndTheCallersStays) {
  std::string startDir = dir_ / "start";
  std::filesystem::create_directory(startDir);
  int start = open(startDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(start, 0);
  std::filesystem::path before = std::filesystem::current_path();
  host::ProgramRun run = host::RunHostProgram("/bin/sh", {"-c", "pwd -P > where"}, {}, start);
  close(start);
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(ReadAll(startDir + "/where"), std::filesystem::canonical(startDir).string() + "\n");
}

// A scanner that is not installed must fail its test, never pass it.
TEST_F(RunProgramTest, ProgramThatCannotStartFailsWithTheReason) {
  WriteText(dir_ / "not-executable", "#!/bin/sh\nexit 0\n", 0644);
  WriteText(dir_ / "no-interpreter-line", "exit 0\n", 0755);
  WriteText(dir_ / "bad-interpreter", "#!/no/such/shell\nexit 0\n", 0755);
  struct Case {
    std::string program;
    int status;
    std::string reason;
  };
  const Case cases[] = {
      {dir_ / "missing", 127, "No such file or directory"},
      {dir_ / "missing-dir/scanner", 127, "No such file or directory"},
      {dir_ / "bad-interpreter", 127, "No such file or directory"},
      {dir_ / "not-executable", 126, "Permission denied"},
      {dir_.path(), 126, "Permission denied"},
      {dir_ / "no-interpreter-line", 126, "Exec format error"},
      {"", 127, "No such file or directory"},
  };
  for (const Case& c : cases) {
    host::ProgramRun run = host::RunHostProgram(c.program, {"x"});
    EXPECT_EQ(run.status, c.status) << c.program;
    EXPECT_EQ(run.failure, "cannot run " + c.program + ": " + c.reason) << c.program;
  }
}

// Every argument arrives as given: no shell sees it, so blanks, quotes,
// command substitutions and wildcards do nothing.
TEST_F(RunProgramTest, ArgumentsArriveUnchangedWithProgramPathFirst) {
  std::string script = dir_ / "show-args";
  WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > \"$MERVO_ARGS_OUT\"\n", 0755);
  setenv("MERVO_ARGS_OUT", (dir_ / "args.txt").c_str(), 1);
  const std::vector<std::string> arguments = {
      "two words", "'single'", "\"double\"", "$(touch " + dir_ / "pwned" + ")", "`touch " + dir_ / "pwned" + "`",
      "*",         "-rf",      "",           "semi;colon|pipe&amp>out",         "tab\there"};
  host::ProgramRun run = host::RunHostProgram(script, arguments);
  unsetenv("MERVO_ARGS_OUT");
  ASSERT_EQ(run.status, 0) << run.failure;
  std::string expected = script + "\n" + std::to_string(arguments.size()) + "\n";
  for (const std::string& argument : arguments) expected += argument + "\n";
  EXPECT_EQ(ReadAll(dir_ / "args.txt"), expected);
  EXPECT_FALSE(host_test::Exists(dir_ / "pwned"));
  EXPECT_FALSE(host_test::Exists("out"));
}

TEST_F(RunProgramTest, ProgramRunsInTheCurrentDirectoryWithTheEnvironment) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  setenv("MERVO_PROBE", "probe value", 1);
  host::ProgramRun run = Shell("pwd > where.txt; printf '%s' \"$MERVO_PROBE\" > env.txt");
  unsetenv("MERVO_PROBE");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadAll(dir_ / "where.txt"), dir_.path() + "\n");
  EXPECT_EQ(ReadAll(dir_ / "env.txt"), "probe value");
}

// Standard output sent to a file for the life of the object.
class ScreenInFile {
 public:
  explicit ScreenInFile(const std::string& path) {
    fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDOUT_FILENO);
    close(file);
  }
  ~ScreenInFile() {
    host::FlushLocalScreen();
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  ScreenInFile(const ScreenInFile&) = delete;
  ScreenInFile& operator=(const ScreenInFile&) = delete;

 private:
  int saved_ = -1;
};

// The program runs in a process group of its own (so it can be stopped as
// a whole), and what the checker wrote before it comes first on the screen.
TEST_F(RunProgramTest, ScreenIsFlushedBeforeAProgramInItsOwnGroupStarts) {
  std::string screen = dir_ / "screen.txt";
  host::ProgramRun run;
  {
    ScreenInFile redirected(screen);
    host::WriteLocalScreen("Scanning, please wait...");
    run = Shell("printf ' [%s]' \"$(ps -o pgid= -p $$ | tr -d ' ')\"; printf ' [%s]' $$");
    host::WriteLocalScreen(" OK");
  }
  ASSERT_EQ(run.status, 0);
  std::string text = ReadAll(screen);
  ASSERT_TRUE(text.starts_with("Scanning, please wait... [")) << text;
  std::string group = text.substr(text.find('[') + 1, text.find(']') - text.find('[') - 1);
  EXPECT_NE(group, std::to_string(getpgrp()));
  EXPECT_TRUE(text.ends_with(" [" + group + "] OK")) << text;
}

// Lines joined into one write are never held back past a program: what a
// batch kept is on the screen before the program's own output, nested
// batches write once at the outer end, and nothing is lost.
TEST_F(RunProgramTest, ABatchOfScreenLinesIsWrittenBeforeAProgramThatStartsInIt) {
  std::string screen = dir_ / "screen.txt";
  {
    ScreenInFile redirected(screen);
    host::ScreenBatch outer;
    host::WriteLocalScreen("one ");
    {
      host::ScreenBatch inner;
      host::WriteLocalScreen("two ");
    }
    EXPECT_EQ(ReadAll(screen), "") << "kept while the outer batch lives";
    EXPECT_EQ(Shell("printf 'program '").status, 0);
    host::WriteLocalScreen("three");
  }
  EXPECT_EQ(ReadAll(screen), "one two program three");
}

// An engine that asks a question (a password, "replace?") gets an end of
// input at once and no terminal to open: it leads a session of its own.
TEST_F(RunProgramTest, ProgramLeadsASessionOfItsOwnWithInputFromNull) {
  std::string report = dir_ / "report.txt";
  host::ProgramRun run = Shell(
      "{ readlink /proc/$$/fd/0; ps -o sid=,pgid= -p $$; echo $$; read line; echo \"read $?\";"
      " if true </dev/tty; then echo tty; else echo no tty; fi; } >\"$1\" 2>/dev/null",
      {report});
  ASSERT_EQ(run.status, 0) << run.failure;
  std::istringstream lines(ReadAll(report));
  std::string input, session, group, pid, read, tty;
  lines >> input >> session >> group >> pid;
  std::getline(lines >> std::ws, read);
  std::getline(lines, tty);
  EXPECT_EQ(input, "/dev/null");
  EXPECT_EQ(session, pid);
  EXPECT_EQ(group, pid);
  EXPECT_NE(session, std::to_string(getsid(0)));
  EXPECT_EQ(read, "read 1");
  EXPECT_EQ(tty, "no tty");
}

// A member name that an unpacker or a scanner prints can hold escape
// sequences; on the screen they arrive defused, from standard output and
// standard error alike, in the order written.
TEST_F(RunProgramTest, OutputReachesTheScreenWithControlsReplaced) {
  std::string screen = dir_ / "screen.txt";
  host::ProgramRun run;
  {
    ScreenInFile redirected(screen);
    run = Shell("printf 'x\\033[2J\\r\\n'; printf 'e\\033]52;c;QUJD\\007\\n' >&2; printf '\\t\\302\\233ok\\n'");
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadAll(screen), "x?[2J\r\ne?]52;c;QUJD?\n\t?ok\n");
}

TEST(ScreenTextFilterTest, ControlsBecomeQuestionMarksAndTextPasses) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text\r\n\tend", "plain text\r\n\tend"},
      {std::string("a\0b\x07\x08\x1b[31m\x7f", 11), "a?b???[31m?"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x98\x80"},
      {"\xc2\x9b" "2J \xc2\x85 \xc2\xa0", "?2J ? \xc2\xa0"},  // UTF-8 C1 controls; no-break space stays
      {"\x9b" "2J \x80", "?2J ?"},                                 // lone C1 bytes
      {"\xe2\x9b" "x", "\xe2\x9b" "x"},                           // a continuation inside a character
      {"\xc2" "A\xc2", "\xc2" "A\xc2"},                           // a broken character is left as it is
  };
  for (const Case& c : cases) {
    host::ScreenTextFilter filter;
    std::string shown = host::FilterScreenText(filter, c.in);
    shown += host::FinishScreenText(filter);
    EXPECT_EQ(shown, c.out) << c.in;
  }
  // A text kept to one line shows its line ends and tabs as well.
  EXPECT_EQ(host::ScreenLineText("a\r\nFAKE\tFOUND\x1b[2J\xc3\xa9"), "a??FAKE?FOUND?[2J\xc3\xa9");
  // A character split between two reads is judged whole.
  host::ScreenTextFilter filter;
  EXPECT_EQ(host::FilterScreenText(filter, "a\xc2"), "a");
  EXPECT_EQ(host::FilterScreenText(filter, "\x9b" "b\xc2"), "?b");
  EXPECT_EQ(host::FilterScreenText(filter, "\xa9"), "\xc2\xa9");
}

// A scanner that leaves a detached child holding its output open no longer
// holds the run, nor a pipeline behind the checker.
TEST_F(RunProgramTest, ADetachedChildHoldingTheOutputDoesNotHoldTheRun) {
  std::string pidFile = dir_ / "detached.pid";
  std::string screen = dir_ / "screen.txt";
  host::ProgramRun run;
  {
    ScreenInFile redirected(screen);
    run = Shell("setsid sh -c 'echo $$ > \"$1\"; exec sleep 1000' sh \"$1\" & echo started; "
                "while [ ! -s \"$1\" ]; do sleep 0.01; done; exit 3",
                {pidFile});
  }
  EXPECT_EQ(run.status, 3);
  pid_t detached = host_test::PidInFile(pidFile);
  ASSERT_GT(detached, 0);
  std::error_code unreadable;
  std::string childOutput = std::filesystem::read_symlink("/proc/" + std::to_string(detached) + "/fd/1", unreadable);
  kill(detached, SIGKILL);
  EXPECT_FALSE(unreadable) << unreadable.message();
  EXPECT_TRUE(childOutput.starts_with("pipe:")) << childOutput;
  EXPECT_EQ(ReadAll(screen), "started\n");
}

// The watch is asked while the program runs, silent or not; when it asks
// for the end, the program's whole group is killed.
TEST_F(RunProgramTest, WatchIsAskedWhileTheProgramRunsAndCanEndItsGroup) {
  int asked = 0;
  host::ProgramRun quiet = host::RunHostProgram("/bin/sh", {"-c", "sleep 1"}, [&] { return ++asked < 0; });
  EXPECT_EQ(quiet.status, 0);
  EXPECT_FALSE(quiet.watchStopped);
  EXPECT_GE(asked, 3);

  std::string pidFile = dir_ / "grandchild.pid";
  auto stopOnceStarted = [&] { return host_test::Exists(pidFile); };
  host::ProgramRun stopped = host::RunHostProgram(
      "/bin/sh", {"-c", "sleep 1000 & echo $! > \"$1\"; while :; do echo busy; done > /dev/null", "sh", pidFile},
      stopOnceStarted);
  EXPECT_EQ(stopped.status, 256 * 2 + SIGKILL);
  EXPECT_TRUE(stopped.watchStopped);
  pid_t grandchild = host_test::PidInFile(pidFile);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(host_test::WaitUntilGone(grandchild));
}

// A BBS that ignores SIGCHLD would have the system throw the statuses away:
// a scanner's "virus found" must still be seen.
TEST_F(RunProgramTest, StatusesAreKeptWhenStartedWithChildSignalIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved {};
  sigaction(SIGCHLD, &ignore, &saved);
  host::ProgramRun run = Shell("exit 1");
  sigaction(SIGCHLD, &saved, nullptr);
  EXPECT_EQ(run.status, 1);
}

// A hung unpacker and the program it started are killed together.
TEST_F(RunProgramTest, TimeoutKillsTheWholeGroup) {
  setenv("MERVO_TIMEOUT", "1", 1);
  std::string pidFile = dir_ / "grandchild.pid";
  host::ProgramRun run = Shell("sleep 1000 & echo $! > \"$1\"; wait", {pidFile});
  EXPECT_EQ(run.status, 256 * 2 + SIGKILL);
  pid_t grandchild = host_test::PidInFile(pidFile);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(host_test::WaitUntilGone(grandchild));
}

TEST_F(RunProgramTest, ProgramEndingInTimeKeepsItsStatus) {
  setenv("MERVO_TIMEOUT", "100", 1);
  EXPECT_EQ(Shell("exit 7").status, 7);
  EXPECT_EQ(host::RunHostProgram("/bin/true", {}).status, 0);
}

// A typing error never turns the limit off: it is not valid and keeps the
// default, which the checker's start-up then refuses.
TEST(ProgramTimeoutTest, TextGivesSecondsMinutesHoursOrNoLimit) {
  constexpr unsigned kYear = 366U * 24 * 3600;
  struct Case {
    const char* text;
    std::optional<unsigned> limit;
    bool valid;
  };
  const Case cases[] = {
      {nullptr, 600U, true},   {"", 600U, true},         {"0", std::nullopt, true}, {"0m", std::nullopt, true},
      {"1", 1U, true},         {"90", 90U, true},        {"90s", 90U, true},        {"2m", 120U, true},
      {"2M", 120U, true},      {"1h", 3600U, true},      {"9000h", kYear, true},    {"99999999999999999999", kYear, true},
      {"abc", 600U, false},    {"-1", 600U, false},      {"1.5", 600U, false},      {" 5", 600U, false},
      {"5 ", 600U, false},     {"2x", 600U, false},      {"1h30m", 600U, false},    {"m", 600U, false},
      {"2 m", 600U, false},    {"2ms", 600U, false},
  };
  for (const Case& c : cases) {
    host::TimeoutSetting setting = host::TimeoutOfText(c.text);
    const char* shown = c.text == nullptr ? "(unset)" : c.text;
    EXPECT_EQ(setting.limit, c.limit) << shown;
    EXPECT_EQ(setting.valid, c.valid) << shown;
  }
}

}  // namespace

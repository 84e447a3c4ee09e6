// The built mervocfg run end to end in a temporary directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/config_assign.h"
#include "config/config_defaults.h"
#include "config/config_show.h"
#include "tests/config/config_dir.h"

// POSIX leaves it to the program to declare this variable. It hands this process's environment to
// the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  // Stays -1 if the program could not be started, a value that no finished run gives.
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Mervocfg : public ConfigDir {
 protected:
  // Runs mervocfg and waits for it. The child inherits the temporary current directory, so
  // relative names in the arguments mean files there. Its output goes to two files and not to
  // pipes, so a long text cannot block the child while this process waits.
  Outcome Mervo(const std::vector<std::string>& args) {
    std::string binary = std::string(MERVO_BUILD_DIR) + "/mervocfg";
    std::vector<char*> argv{binary.data()};
    std::vector<std::string> copies = args;
    // posix_spawn takes pointers to non-const characters, hence the local copies. They are
    // complete before the first pointer is taken and live until the call; adding to them here
    // could leave dangling pointers.
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading gives end of file at once, so a program that asked for input could not hang the
    // test.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ / ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome run;
    int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << binary;
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, as in a shell: 11 gives 139, which cannot be
    // taken for the exit codes 0, 1 and 2 that the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadBytes(dir_ / ".out");
    run.err = ReadBytes(dir_ / ".err");
    // Removed after reading, because some tests check that the directory is empty after a refused
    // command.
    fs::remove(dir_ / ".out");
    fs::remove(dir_ / ".err");
    return run;
  }
};

TEST_F(Mervocfg, InitWritesTheDefaultRecordAndShowPrintsIt) {
  Outcome init = Mervo({"init"});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Bytes(DefaultConfigRecord()));
  Outcome show = Mervo({"show"});
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_EQ(show.out, ShowRecord(DefaultConfigRecord()));
  EXPECT_EQ(show.err, "");
}

// Unlike set, which starts a missing file from the defaults, show treats it as an error and
// creates nothing.
TEST_F(Mervocfg, ShowOfAMissingFileIsAnError) {
  for (std::string file : {"MERVOCK.CFG", "/nonexistent/x.cfg"}) {
    Outcome show = Mervo({"show", file});
    EXPECT_EQ(show.exitCode, 1) << file;
    EXPECT_EQ(show.out, "");
    EXPECT_NE(show.err.find(file + " does not exist"), std::string::npos) << show.err;
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Mervocfg, RefusedCommandLinesWriteNothing) {
  const std::vector<std::string> refused[] = {
      {"init", "--frob"}, {"init", "--force", "-x"}, {"init", "A.CFG", "B.CFG"}, {"show", "-x"},
      {"set", "--frob", "SystemName=x"}, {"set", "-f", "A.CFG", "SystemName=x", "-q"},
      {"--help", "init"}, {"--version", "x"}, {"help", "x"},
  };
  // The message below reads args[1], so each row needs at least two arguments. The refused word
  // stands in different places; even after a complete assignment it stops the command before
  // anything is written.
  for (const auto& args : refused) {
    Outcome run = Mervo(args);
    EXPECT_EQ(run.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: mervocfg"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Mervocfg, ANewFileIsNamedAsTyped) {
  fs::create_directory("node2");
  ASSERT_EQ(Mervo({"init", "lower.cfg"}).exitCode, 0);
  ASSERT_EQ(Mervo({"set", "-f", "node2/Node2.cfg", "SystemName=Two"}).exitCode, 0);
  ASSERT_EQ(Mervo({"init", (dir_ / "Host.Cfg").string()}).exitCode, 0);
  EXPECT_EQ(ReadBytes("lower.cfg"), Bytes(DefaultConfigRecord()));
  EXPECT_TRUE(fs::exists("node2/Node2.cfg"));
  EXPECT_TRUE(fs::exists("Host.Cfg"));
  // An existing file is still found without regard to case, and kept.
  ASSERT_EQ(Mervo({"set", "-f", "LOWER.CFG", "SystemName=Same"}).exitCode, 0);
  // The bytes must differ now, which shows that LOWER.CFG led to the existing lower.cfg and
  // changed it.
  EXPECT_NE(ReadBytes("lower.cfg"), Bytes(DefaultConfigRecord()));
  EXPECT_FALSE(fs::exists("LOWER.CFG"));
}

TEST_F(Mervocfg, SetStoresAsTheScreensDoAndSavesTheWholeRecord) {
  ASSERT_EQ(Mervo({"init"}).exitCode, 0);
  // EngineCount=3 cuts the default's five engines to three, so EngineExt.4 is no longer shown.
  // RejectExt sets RejectCount from its pieces, and the list is shown with a closing semicolon
  // that was not typed.
  Outcome set = Mervo({"set", "ReceiveDir=c:\\bbs\\temp\\in\\", "RejectExt=bat;sys;exe", "EngineCount=3",
                   "EngineExt.3=arj", "EngineCmd.3=/usr/bin/unar -q %F", "CopyUploads=n"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  std::string show = Mervo({"show"}).out;
  EXPECT_NE(show.find("ReceiveDir = C:\\BBS\\TEMP\\IN\n"), std::string::npos) << show;
  EXPECT_NE(show.find("RejectCount = 3\nRejectExt = BAT;SYS;EXE;\n"), std::string::npos);
  EXPECT_NE(show.find("EngineCount = 3\n"), std::string::npos);
  EXPECT_NE(show.find("EngineExt.3 = ARJ\nEngineCmd.3 = /usr/bin/unar -q %F\n"), std::string::npos);
  EXPECT_EQ(show.find("EngineExt.4"), std::string::npos);
  EXPECT_NE(show.find("CopyUploads = N\n"), std::string::npos);

  // The same assignments on the default record give the same file.
  ConfigRecord expected = DefaultConfigRecord();
  ASSERT_EQ(ApplyAssignments(expected, {"ReceiveDir=c:\\bbs\\temp\\in\\", "RejectExt=bat;sys;exe", "EngineCount=3",
                                        "EngineExt.3=arj", "EngineCmd.3=/usr/bin/unar -q %F", "CopyUploads=n"}),
            "");
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Bytes(expected));
}

TEST_F(Mervocfg, SetWithAnotherFileAndWithoutOne) {
  fs::create_directory("node2");
  Outcome set = Mervo({"set", "-f", "node2/MERVOCK.CFG", "SystemName=Node Two"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_FALSE(fs::exists("MERVOCK.CFG"));
  EXPECT_EQ(ReadBytes("node2/MERVOCK.CFG").size(), 4732u);
  Outcome show = Mervo({"show", (dir_ / "node2" / "MERVOCK.CFG").string()});
  EXPECT_NE(show.out.find("SystemName = Node Two\n"), std::string::npos) << show.err;
  EXPECT_NE(show.out.find("ReceiveDir = C:\\BBS\\TEMP\n"), std::string::npos);  // defaults elsewhere
}

TEST_F(Mervocfg, AFileDeepInTheTreeIsFoundByItsFullPath) {
  // The two directories and the name alone make 40 + 1 + 40 + 1 + 11 = 93 characters, so a path
  // cut at 79 would miss the file.
  fs::path deep = dir_ / std::string(40, 'd') / std::string(40, 'e');
  fs::create_directories(deep);
  std::string file = (deep / "MERVOCK.CFG").string();  // well over 79 characters
  ASSERT_EQ(Mervo({"set", "-f", file, "SystemName=Deep"}).exitCode, 0);
  Outcome show = Mervo({"show", file});
  EXPECT_EQ(show.err, "");
  EXPECT_NE(show.out.find("SystemName = Deep\n"), std::string::npos);
}

TEST_F(Mervocfg, BadAssignmentsExitWith2AndLeaveTheFileUntouched) {
  ASSERT_EQ(Mervo({"set", "SystemName=Original"}).exitCode, 0);
  std::string before = ReadBytes("MERVOCK.CFG");
  // The inode number reveals a file replaced by a new one with the same contents, which comparing
  // the bytes alone would miss.
  struct stat old {};
  ASSERT_EQ(stat("MERVOCK.CFG", &old), 0);
  // The second row starts with a valid assignment, which must not be saved when the next one
  // fails. The rows with long values pass their limits narrowly: 6 characters for 5, 63 for 60 and
  // 4 for 3.
  const std::vector<std::string> bad[] = {
      {"set", "NoSuchName=1"},
      {"set", "SystemName=Changed", "EngineCount=eleven"},
      {"set", "DelayText=123456"},
      {"set", "ReceiveDir=C:\\" + std::string(60, 'X')},
      {"set", "EngineExt.2=ZIPX"},
      {"set", "RejectCount=4"},
      {"set", "SystemName"},
  };
  for (const auto& args : bad) {
    Outcome run = Mervo(args);
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_NE(run.err.find("MERVOCK.CFG was not changed"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  struct stat now {};
  ASSERT_EQ(stat("MERVOCK.CFG", &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);  // not even rewritten
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), before);
}

// What the checker refuses at start-up never gets into the file: the rule is
// in the message, and a value the checker takes is let in.
TEST_F(Mervocfg, ValuesTheCheckerRefusesAreRefusedWithTheRule) {
  ASSERT_EQ(Mervo({"set", "SystemName=Original"}).exitCode, 0);
  std::string before = ReadBytes("MERVOCK.CFG");
  struct Case {
    const char* assignment;
    const char* rule;
  } refused[] = {
      {"DelayText=abc", "is not a whole number; the pause is a number of milliseconds"},
      {"DelayText=1 sec", "\"1 sec\" is not a whole number"},
      {"DelayText=", "\"\" is not a whole number"},
      {"DelayText=$", "\"$\" is not a whole number"},
      {"TestDir=", "the test directory may not be empty"},
  };
  for (const Case& c : refused) {
    // The valid name comes first in each run, and the byte comparison after the loop shows that it
    // was not saved either.
    Outcome run = Mervo({"set", "SystemName=Changed", c.assignment});
    EXPECT_EQ(run.exitCode, 2) << c.assignment;
    EXPECT_NE(run.err.find(c.rule), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("MERVOCK.CFG was not changed"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), before);
  // Blanks before or after, a $ before hexadecimal digits and a minus sign are accepted, while "1
  // sec" and a lone $ are not. With its two blanks, 250 takes all 5 characters allowed.
  for (const char* taken : {"DelayText=  250", "DelayText=$FF", "DelayText=-5", "DelayText=1000 "}) {
    EXPECT_EQ(Mervo({"set", taken}).exitCode, 0) << taken;
  }
}

TEST_F(Mervocfg, UsageOnNoOrUnknownCommand) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"frobnicate"}, {"set"}, {"set", "-f"}, {"show", "a", "b"}}) {
    Outcome run = Mervo(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("usage: mervocfg"), std::string::npos) << run.err;
  }
  // When asked for, the usage text goes to standard output with exit code 0; as the answer to a
  // wrong command line it goes to standard error with 2.
  Outcome help = Mervo({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: mervocfg"), std::string::npos);
}

TEST_F(Mervocfg, InitKeepsAnExistingFileUnlessForced) {
  ASSERT_EQ(Mervo({"set", "SystemName=Mine"}).exitCode, 0);
  std::string mine = ReadBytes("MERVOCK.CFG");
  Outcome init = Mervo({"init"});
  EXPECT_EQ(init.exitCode, 1);
  EXPECT_NE(init.err.find("already exists"), std::string::npos);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), mine);
  EXPECT_EQ(Mervo({"init", "--force"}).exitCode, 0);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Bytes(DefaultConfigRecord()));
  EXPECT_EQ(Mervo({"init", "OTHER.CFG"}).exitCode, 0);
  EXPECT_EQ(ReadBytes("OTHER.CFG"), Bytes(DefaultConfigRecord()));
}

TEST_F(Mervocfg, FileErrorsExitWith1) {
  // The command line is well formed but the directory does not exist, so this is a file error with
  // code 1 and not a usage error with 2.
  Outcome set = Mervo({"set", "-f", "NOWHERE\\MERVOCK.CFG", "SystemName=x"});
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find("path not found"), std::string::npos) << set.err;
}

// A read-only file is shown as any other; writing it is what fails, and the
// message says so.
TEST_F(Mervocfg, OnlyWritingAReadOnlyFileIsRefused) {
  ASSERT_EQ(Mervo({"set", "SystemName=Kept"}).exitCode, 0);
  std::string kept = ReadBytes("MERVOCK.CFG");
  fs::permissions("MERVOCK.CFG", fs::perms::owner_read);
  Outcome show = Mervo({"show"});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("SystemName = Kept"), std::string::npos) << show.out;
  Outcome set = Mervo({"set", "SystemName=x"});
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find("cannot write MERVOCK.CFG: access denied"), std::string::npos) << set.err;
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), kept);
}

TEST_F(Mervocfg, ShowOfAShortFileSaysWhatIsDefault) {
  // The 100 bytes are the default's own, so the output equals that of a full default file. The
  // notice goes to standard error, where it does not disturb the output, and the exit code stays
  // 0.
  WriteBytes("MERVOCK.CFG", Bytes(DefaultConfigRecord()).substr(0, 100));
  Outcome show = Mervo({"show"});
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_NE(show.err.find("holds only 100 of 4732 bytes"), std::string::npos) << show.err;
  EXPECT_EQ(show.out, ShowRecord(DefaultConfigRecord()));
}

}  // namespace

#include "checker/file_operations.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "checker/run_error.h"
#include "platform/dos/dos_path.h"
#include "tests/checker/drive_c.h"

namespace {

// A receive directory (current) and a destination directory of its own.
class MoveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    std::string id = "MOVE" + std::to_string(++count);
    receive = "C:\\" + id + "\\RECV";
    hold = "C:\\" + id + "\\HOLD";
    MakeDirs(HostOf(receive));
    MakeDirs(HostOf(hold));
    ASSERT_EQ(dos::ChangeDirectory(receive), 0);
  }
  int FailureOf(const std::string& source, const std::string& destination) {
    try {
      MoveFile(source, destination);
    } catch (const RunError& error) {
      return error.code;
    }
    return 0;
  }
  std::string receive, hold;
};

}  // namespace

TEST_F(MoveFileTest, CopiesEveryBlockSizeExactlyAndDeletesTheSource) {
  for (std::size_t size : {std::size_t{0}, std::size_t{19999}, std::size_t{20000}, std::size_t{20001},
                           std::size_t{65432}}) {
    std::string bytes = PatternBytes(size, static_cast<char>(size % 13));
    WriteHostFile(HostOf(receive) + "/F.BIN", bytes);
    MoveFile("F.BIN", hold + "\\F.BIN");
    EXPECT_EQ(ReadHostFile(HostOf(hold) + "/F.BIN"), bytes) << size;
    EXPECT_FALSE(HostExists(HostOf(receive) + "/F.BIN")) << size;
  }
  EXPECT_EQ(ListDir(HostOf(hold)), std::vector<std::string>{"F.BIN"});
}

TEST_F(MoveFileTest, ReplacesAnExistingDestinationAndItsCaseTwin) {
  WriteHostFile(HostOf(hold) + "/files.zip", PatternBytes(50000, 'x'));
  WriteHostFile(HostOf(receive) + "/Files.Zip", "short");
  MoveFile("FILES.ZIP", hold + "\\FILES.ZIP");
  EXPECT_EQ(ListDir(HostOf(hold)), std::vector<std::string>{"Files.Zip"});
  EXPECT_EQ(ReadHostFile(HostOf(hold) + "/Files.Zip"), "short");
}

TEST_F(MoveFileTest, KeepsTheCallersHostName) {
  WriteHostFile(HostOf(receive) + "/my long upload name.tar.gz", "data");
  dos::HostPath found = dos::ResolveExisting("my long upload name.tar.gz");
  ASSERT_EQ(found.error, 0);
  std::string dosName = found.path.substr(found.path.find_last_of('/') + 1);
  MoveFile("my long upload name.tar.gz", hold + "\\" + dosName);
  EXPECT_EQ(ListDir(HostOf(hold)), std::vector<std::string>{"my long upload name.tar.gz"});
}

TEST_F(MoveFileTest, FailuresKeepTheSourceAndLeaveNothingBehind) {
  WriteHostFile(HostOf(receive) + "/KEEP.TXT", "keep");
  EXPECT_EQ(FailureOf("GONE.TXT", hold + "\\GONE.TXT"), 2);
  EXPECT_EQ(FailureOf("KEEP.TXT", hold + "\\NODIR\\KEEP.TXT"), 3);
  WriteHostFile(HostOf(hold) + "/KEEP.TXT", "old");
  MakeReadOnly(HostOf(hold) + "/KEEP.TXT");
  EXPECT_EQ(FailureOf("KEEP.TXT", hold + "\\KEEP.TXT"), 5);
  EXPECT_EQ(ReadHostFile(HostOf(hold) + "/KEEP.TXT"), "old");
  EXPECT_EQ(ListDir(HostOf(hold)), std::vector<std::string>{"KEEP.TXT"});
  EXPECT_EQ(ReadHostFile(HostOf(receive) + "/KEEP.TXT"), "keep");
}

TEST_F(MoveFileTest, ReadOnlySourceIsRefused) {
  WriteHostFile(HostOf(receive) + "/RO.TXT", "ro");
  MakeReadOnly(HostOf(receive) + "/RO.TXT");
  EXPECT_EQ(FailureOf("RO.TXT", hold + "\\RO.TXT"), 5);
  EXPECT_TRUE(ListDir(HostOf(hold)).empty());
  EXPECT_TRUE(HostExists(HostOf(receive) + "/RO.TXT"));
}

TEST_F(MoveFileTest, DiskFullIsErrorHundredAndOneWithNothingPartial) {
  std::string bytes = PatternBytes(100000, 'd');
  WriteHostFile(HostOf(receive) + "/BIG.BIN", bytes);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{50000, 50000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(FailureOf("BIG.BIN", hold + "\\BIG.BIN"));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_TRUE(ListDir(HostOf(hold)).empty());
  EXPECT_EQ(ReadHostFile(HostOf(receive) + "/BIG.BIN"), bytes);
}

TEST_F(MoveFileTest, DeleteMatchingTakesOnlyTheMaskAndReturnsToReceiveDir) {
  WriteHostFile(HostOf(hold) + "/BAD.BAT", "x");
  WriteHostFile(HostOf(hold) + "/BAD.TXT", "x");
  DeleteMatching(hold, "BAD.BAT", receive);
  EXPECT_EQ(ListDir(HostOf(hold)), std::vector<std::string>{"BAD.TXT"});
  EXPECT_EQ(dos::CurrentDirectory(), receive);
  DeleteMatching(hold, "NONE.TXT", receive);
  EXPECT_EQ(ListDir(HostOf(hold)), std::vector<std::string>{"BAD.TXT"});
}

TEST_F(MoveFileTest, EmptyingRemovesSubdirectoriesAndLinksButNotWhatLinksPointTo) {
  std::string outside = HostOf(receive) + "/../OUTSIDE";
  MakeDirs(outside);
  WriteHostFile(outside + "/PRECIOUS.TXT", "p");
  MakeDirs(HostOf(hold) + "/SUB/DEEP");
  WriteHostFile(HostOf(hold) + "/SUB/DEEP/X.TXT", "x");
  WriteHostFile(HostOf(hold) + "/.hidden", "h");
  WriteHostFile(HostOf(hold) + "/RO.TXT", "r");
  MakeReadOnly(HostOf(hold) + "/RO.TXT");
  ASSERT_EQ(symlink(outside.c_str(), (HostOf(hold) + "/LINK").c_str()), 0);
  DeleteMatching(hold, kAllFiles, receive);
  EXPECT_TRUE(ListDir(HostOf(hold)).empty());
  EXPECT_EQ(ReadHostFile(outside + "/PRECIOUS.TXT"), "p");
  EXPECT_EQ(dos::CurrentDirectory(), receive);
}

TEST_F(MoveFileTest, DeleteMatchingInAMissingDirectoryIsErrorThree) {
  try {
    DeleteMatching(receive + "\\NOPE", kAllFiles, receive);
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 3);
  }
}

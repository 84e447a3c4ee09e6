#include "platform/host/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos_tree.h"
#include "platform/host/run_program.h"
#include "tests/platform/host/host_test_util.h"

namespace {


// True when another open of the directory could take the lock now.
bool LockIsFree(const std::string& directory) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

class DirLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(testDir_.c_str(), 0755), 0);
    host_test::WriteText(testDir_ + "/unpacked.txt", "x");
  }
  void TearDown() override { dos::ReleaseDirectory(held_); }

  // Holds the directory as a run does.
  const dos::HeldDir& Held(const std::string& directory) {
    dos::HoldDirectory(directory, held_);
    return held_;
  }
  int LockDirectory(const std::string& directory, host::DirectoryLock& lock) {
    return host::LockHeldDirectory(Held(directory), lock);
  }

  ScratchDir dir_;
  std::string testDir_ = dir_ / "temp";
  dos::HeldDir held_;
};

TEST_F(DirLockTest, SecondCheckerWaitsUntilTheFirstLetsGo) {
  host::DirectoryLock lock;
  ASSERT_EQ(LockDirectory(testDir_, lock), 0);
  std::string marker = dir_ / "second.locked";
  host_test::Started second = host_test::Start({HOST_HELPER, "lock", testDir_, marker});
  ASSERT_GT(second.pid, 0);
  usleep(200'000);
  EXPECT_FALSE(host_test::Exists(marker));
  host::UnlockDirectory(lock);
  EXPECT_EQ(lock.fd, -1);
  int status = host_test::ExitStatus(second.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(host_test::Exists(marker));
  close(second.output);
}

// The lock is on the directory itself: emptying it keeps the lock, and
// nothing of the lock is left inside it.
TEST_F(DirLockTest, EmptyingTheDirectoryKeepsTheLock) {
  host::DirectoryLock lock;
  ASSERT_EQ(LockDirectory(testDir_, lock), 0);
  ASSERT_EQ(dos::EmptyHeldDirectory(Held(testDir_)), 0);
  EXPECT_TRUE(std::filesystem::is_empty(testDir_));
  EXPECT_FALSE(LockIsFree(testDir_));
  host::UnlockDirectory(lock);
  EXPECT_TRUE(LockIsFree(testDir_));
}

// A program left running by an unpacker does not keep the lock.
TEST_F(DirLockTest, ProgramsStartedUnderTheLockDoNotHoldIt) {
  host::DirectoryLock lock;
  ASSERT_EQ(LockDirectory(testDir_, lock), 0);
  std::string pidFile = dir_ / "left.pid";
  host::ProgramRun run = host::RunHostProgram("/bin/sh", {"-c", "sleep 1000 & echo $! > \"$1\"", "sh", pidFile});
  ASSERT_EQ(run.status, 0);
  host::UnlockDirectory(lock);
  EXPECT_TRUE(LockIsFree(testDir_));
  kill(host_test::PidInFile(pidFile), SIGKILL);
}

TEST_F(DirLockTest, MissingDirectoryIsPathNotFound) {
  host::DirectoryLock lock;
  EXPECT_EQ(LockDirectory(dir_ / "missing", lock), 3);
  EXPECT_EQ(LockDirectory(testDir_ + "/unpacked.txt", lock), 3);
  EXPECT_EQ(lock.fd, -1);
  host::UnlockDirectory(lock);
}

}  // namespace

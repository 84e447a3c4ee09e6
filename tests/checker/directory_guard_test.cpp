/*
 * Checks which combinations of receive, test, hold and upload directory a run may start with. Each
 * case goes through ConflictOf, which fills a fresh RunState and returns the conflict's line,
 * empty when the setup is accepted. The directories are made once under G on the scratch drive C:,
 * and the cases only name them, so they can share them. The current directory counts as well, and
 * the one test that changes it puts it back.
 */
#include "checker/directory_guard.h"

#include "checker/run_directories.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_path.h"
#include "tests/checker/drive_c.h"

namespace {

// One setup to judge. copyPassed tells whether passed files are moved to the upload directory,
// which decides if that directory may be the same as another one.
struct Dirs {
  const char* receive;
  const char* test;
  const char* hold;
  const char* upload;
  bool copyPassed;
};

std::string ConflictOf(const Dirs& dirs) {
  RunState state;
  state.ReceiveDir = dirs.receive;
  state.TestDir = dirs.test;
  state.HoldDir = dirs.hold;
  state.UploadPath = dirs.upload;
  state.CopyPassed = dirs.copyPassed;
  // Works from the paths set above, so it comes after them and before the question for a conflict.
  HoldRunDirectories(state);
  return DirectoryConflict(state).Line;
}

class DirectoryGuard : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The test directory lies inside the receive directory on
  // purpose: that nesting is accepted.
  static void SetUpTestSuite() {
    for (const char* dir : {"RECV", "RECV/TEST", "HOLD", "FILES"}) MakeDirs(DriveRoot() + "/G/" + dir);
  }
};

}  // namespace

// With copyPassed false the upload path may equal the receive or the hold directory, because no
// passed file is moved there; the next two lines hold that exception.
TEST_F(DirectoryGuard, DirectoriesApartAreAccepted) {
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "C:\\G\\FILES\\", true}), "");
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "C:\\G\\RECV\\", false}), "");
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "C:\\G\\HOLD\\", false}), "");
}

// The host's root is never the hold directory, and the upload directory
// only where files are moved there.
TEST_F(DirectoryGuard, TheHostsRootIsRefusedWhereFilesWouldBeMovedThere) {
  const char* kRootHeld = "   ERROR:  The hold directory is the host's root directory /, run setup.";
  const char* kRootUpload = "   ERROR:  The upload directory is the host's root directory /, run setup.";
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "/", "C:\\G\\FILES\\", false}), kRootHeld);
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "/", "C:\\G\\FILES\\", true}), kRootHeld);
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "/", true}), kRootUpload);
  EXPECT_EQ(ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "/", false}), "");
}

// Each row breaks one rule. The test directory may not be empty, nor be the receive directory in
// either letter case, the hold or the upload directory, the last even with copyPassed false. The
// hold directory may not be the receive directory, and with copyPassed true the upload directory
// may be neither of those two.
TEST_F(DirectoryGuard, ConfigurationsThatLoseUploadsAreRefused) {
  Dirs refused[] = {
      {"C:\\G\\RECV", "", "C:\\G\\HOLD", "C:\\G\\FILES\\", true},
      {"C:\\G\\RECV", "C:\\G\\RECV", "C:\\G\\HOLD", "C:\\G\\FILES\\", true},
      {"C:\\G\\RECV", "c:\\g\\recv", "C:\\G\\HOLD", "C:\\G\\FILES\\", true},
      {"C:\\G\\RECV", "C:\\G\\HOLD", "C:\\G\\HOLD", "C:\\G\\FILES\\", true},
      {"C:\\G\\RECV", "C:\\G\\FILES", "C:\\G\\HOLD", "C:\\G\\FILES\\", false},
      {"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\RECV", "C:\\G\\FILES\\", true},
      {"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "C:\\G\\RECV\\", true},
      {"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\FILES", "C:\\G\\FILES\\", true},
  };
  for (const Dirs& dirs : refused) {
    std::string conflict = ConflictOf(dirs);
    // Only the start of the line is compared, so the wording after it may differ from row to row.
    EXPECT_EQ(conflict.rfind("   ERROR:  ", 0), 0u) << dirs.test << " " << dirs.hold << " " << dirs.upload;
  }
}

// Started in the receive directory, MERVOCK.CFG itself would be taken for an
// upload and moved away.
TEST_F(DirectoryGuard, StartingInTheReceiveDirectoryIsRefused) {
  // The current directory belongs to the whole process, so it is kept here and restored before the
  // result is checked.
  std::string before = dos::CurrentDirectory();
  ASSERT_EQ(dos::ChangeDirectory("C:\\G\\RECV"), 0);
  // The same four directories are accepted in DirectoriesApartAreAccepted, so only the current
  // directory can cause this refusal.
  std::string conflict = ConflictOf({"C:\\G\\RECV", "C:\\G\\RECV\\TEST", "C:\\G\\HOLD", "C:\\G\\FILES\\", true});
  ASSERT_EQ(dos::ChangeDirectory(before), 0);
  EXPECT_NE(conflict.find("started in the receive directory"), std::string::npos) << conflict;
}

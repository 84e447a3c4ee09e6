/*
 * Checks how a DOS path becomes a host path and back. ResolveExisting and ResolveForCreate answer
 * with an error number, a host path or a device, while ChangeDirectory and CurrentDirectory work
 * on the process's working directory, which also decides the current drive. The tests lean on
 * state shared by the whole process, namely the working directory and the environment variables
 * that define the drives, so the order of set-up and lookup within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/drive_map_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

using namespace dos;

namespace {

class DosPath : public DosTree {
 protected:
  // The base set-up has to come first, as the directories and files below are made in its tree; C:
  // works without being mapped here, and D is added beside it.
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/bbs/temp");
    MakeFile("c/bbs/temp/files.zip", "zip");
    MakeDir("d/util");
    MakeFile("d/util/scan.exe", "scan");
    MapDrive('D', "d");
  }

  std::string Resolved(std::string_view dosPath) {
    HostPath found = ResolveExisting(dosPath);
    EXPECT_EQ(found.error, 0) << dosPath;
    return found.path;
  }
};

TEST_F(DosPath, EveryPathFormReachesTheSameEntry) {
  const std::string want = Host("c/bbs/temp/files.zip");
  ASSERT_EQ(ChangeDirectory("C:\\BBS"), 0);
  const char* forms[] = {
      "C:\\BBS\\TEMP\\FILES.ZIP", "\\BBS\\TEMP\\FILES.ZIP", "TEMP\\FILES.ZIP",
      "C:TEMP\\FILES.ZIP",        "c:\\bbs\\temp\\files.zip", "C:/BBS/TEMP/FILES.ZIP",
      "TEMP/FILES.ZIP",           ".\\TEMP\\.\\FILES.ZIP",  "..\\BBS\\TEMP\\FILES.ZIP",
      "C:\\BBS\\\\TEMP\\FILES.ZIP", "TEMP\\..\\TEMP\\FILES.ZIP",
  };
  for (const char* form : forms) EXPECT_EQ(Resolved(form), want) << form;
  EXPECT_EQ(Resolved(want), want) << "host absolute path";
  EXPECT_EQ(Resolved(Host("C/BBS/TEMP/FILES.ZIP")), want) << "host path without regard to case";
}

TEST_F(DosPath, DotDotNeverClimbsAboveTheDriveRoot) {
  EXPECT_EQ(Resolved("C:\\..\\..\\BBS"), Host("c/bbs"));
  EXPECT_EQ(Resolved("D:\\..\\UTIL\\SCAN.EXE"), Host("d/util/scan.exe"));
  ASSERT_EQ(ChangeDirectory("C:\\BBS\\TEMP"), 0);
  // Four steps up from C:\BBS\TEMP are two more than there are; the surplus ones stay at the root
  // of C:.
  EXPECT_EQ(Resolved("..\\..\\..\\..\\BBS"), Host("c/bbs"));
  EXPECT_EQ(ResolveExisting("..\\..\\..\\d").error, kFileNotFound) << "drive D is not inside C";
}

TEST_F(DosPath, DrivesComeFromTheEnvironmentAtEveryCall) {
  EXPECT_EQ(Resolved("D:\\UTIL\\SCAN.EXE"), Host("d/util/scan.exe"));
  EXPECT_EQ(ResolveExisting("E:\\X").error, kInvalidDrive);
  EXPECT_EQ(ChangeDirectory("E:\\"), kInvalidDrive);
  // Nothing may be kept from the earlier successful lookup of D: the drive is gone with its
  // variable.
  unsetenv("MERVO_DRIVE_D");
  EXPECT_EQ(ResolveExisting("D:\\UTIL\\SCAN.EXE").error, kInvalidDrive);
  setenv("MERVO_DRIVE_E", "relative/dir", 1);
  EXPECT_EQ(ResolveExisting("E:\\").error, kInvalidDrive) << "a drive root must be absolute";
  // A drive variable must be the exact prefix and one upper-case letter. Each near miss is removed
  // before the next is set, so that none of them can define F for another.
  for (const char* lookalike : {"MERVO_DRIVE_FX", "mervo_drive_f", "MERVO_DRIVE_f", "XMERVO_DRIVE_F"}) {
    setenv(lookalike, Host("d").c_str(), 1);
    EXPECT_EQ(ResolveExisting("F:\\UTIL").error, kInvalidDrive) << lookalike;
    unsetenv(lookalike);
  }
  setenv("MERVO_DRIVE_F", Host("d").c_str(), 1);
  EXPECT_EQ(Resolved("F:\\UTIL"), Host("d/util"));
  // The environment outlives the test within the process, so F is taken away again.
  unsetenv("MERVO_DRIVE_F");
}

TEST_F(DosPath, WithNoDriveSetCIsTheHostRoot) {
  ClearDrives();
  EXPECT_EQ(Resolved("C:" + Host("c/bbs/temp/files.zip")), Host("c/bbs/temp/files.zip"));
  EXPECT_EQ(ResolveExisting("D:\\").error, kInvalidDrive);
  ASSERT_EQ(ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\");
}

TEST_F(DosPath, TheCurrentDriveIsTheDeepestRootThatHoldsTheWorkingDirectory) {
  // E lies inside C here, so c/bbs/temp is under both roots; the deeper one wins and the directory
  // shows as E:\TEMP, not C:\BBS\TEMP.
  MapDrive('E', "c/bbs");
  ASSERT_EQ(chdir(Host("c/bbs/temp").c_str()), 0);
  EXPECT_EQ(CurrentDirectory(), "E:\\TEMP");
  EXPECT_EQ(Resolved("\\TEMP\\FILES.ZIP"), Host("c/bbs/temp/files.zip"));
  EXPECT_EQ(Resolved("E:FILES.ZIP"), Host("c/bbs/temp/files.zip"));
  // C is not the current drive, so its relative paths start at its root: C:FILES.ZIP looks in c
  // and finds nothing, while C:BBS succeeds.
  EXPECT_EQ(ResolveExisting("C:FILES.ZIP").error, kFileNotFound) << "C: relative is C:'s root";
  EXPECT_EQ(Resolved("C:BBS"), Host("c/bbs"));
}

TEST_F(DosPath, OutsideEveryDriveThePathIsAHostPath) {
  MakeDir("elsewhere");
  ASSERT_EQ(chdir(Host("elsewhere").c_str()), 0);
  EXPECT_EQ(CurrentDirectory(), Host("elsewhere"));
  // Without a current drive there is no root for \BBS to start from, but a relative path still
  // works from the host directory, with backslashes and without regard to case.
  EXPECT_EQ(ResolveExisting("\\BBS").error, kInvalidDrive);
  EXPECT_EQ(Resolved("..\\c\\BBS"), Host("c/bbs"));
}

TEST_F(DosPath, ChangeDirectoryChangesDriveAndDirectoryAndReportsTheDosForm) {
  ASSERT_EQ(ChangeDirectory("d:\\util"), 0);
  EXPECT_EQ(CurrentDirectory(), "D:\\UTIL");
  ASSERT_EQ(ChangeDirectory("C:\\BBS\\TEMP\\"), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS\\TEMP");
  EXPECT_EQ(ChangeDirectory(""), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS\\TEMP");
  ASSERT_EQ(ChangeDirectory(".."), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS");
  EXPECT_EQ(ChangeDirectory("C:\\NOWHERE"), kPathNotFound);
  EXPECT_EQ(ChangeDirectory("C:\\BBS\\TEMP\\FILES.ZIP"), kPathNotFound);
  EXPECT_EQ(ChangeDirectory("C:\\NUL"), kPathNotFound);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS");
  // These link targets are relative to c/bbs, where the links lie. A link to a file is no
  // directory, but one to a directory can be entered, and the directory then shows under its real
  // name TEMP.
  ASSERT_EQ(symlink("temp/files.zip", Host("c/bbs/ziplink").c_str()), 0);
  ASSERT_EQ(symlink("temp", Host("c/bbs/templink").c_str()), 0);
  for (const char* notDirectory : {"c/bbs/temp/files.zip", "c/bbs/ziplink"}) {
    EXPECT_EQ(ChangeDirectory(Host(notDirectory)), kPathNotFound) << notDirectory;
  }
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS");
  ASSERT_EQ(ChangeDirectory(Host("c/bbs/templink")), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS\\TEMP");
}

TEST_F(DosPath, TheCurrentDirectoryIsShownInDosNames) {
  MakeDir("c/My Uploads/in");
  ASSERT_EQ(chdir(Host("c/My Uploads/in").c_str()), 0);
  std::string shown = CurrentDirectory();
  EXPECT_TRUE(shown.starts_with("C:\\MY~")) << shown;
  EXPECT_TRUE(shown.ends_with("\\IN")) << shown;
  // Going to the root first makes the way back count: the shown alias must lead into My Uploads
  // again.
  ASSERT_EQ(ChangeDirectory("C:\\"), 0);
  ASSERT_EQ(ChangeDirectory(shown), 0);
  EXPECT_EQ(CurrentDirectory(), shown);
}

// A sysop may lay the tree out with links to directories; the links
// themselves stay files to every file operation (see the file tests).
TEST_F(DosPath, LinksToDirectoriesAreFollowedWhereADirectoryIsExpected) {
  ASSERT_EQ(symlink(Host("c/bbs").c_str(), Host("c/bbslink").c_str()), 0);
  // The resolved path keeps the link's own name; the working directory, once entered, shows the
  // link's target.
  EXPECT_EQ(Resolved("C:\\BBSLINK\\TEMP\\FILES.ZIP"), Host("c/bbslink/temp/files.zip"));
  EXPECT_EQ(ChangeDirectory("C:\\BBSLINK\\TEMP"), 0);
  EXPECT_EQ(ChangeDirectory("C:\\BBSLINK"), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS") << "the working directory is the real one";
}

TEST_F(DosPath, TheCurrentDirectoryLeadsBackToItselfAmongCaseTwins) {
  MakeDir("c/Twin");
  MakeDir("c/TWIN");
  ASSERT_EQ(chdir(Host("c/Twin").c_str()), 0);
  std::string shown = CurrentDirectory();
  // TWIN is first in byte order and keeps the plain name, so Twin has to be shown under an alias,
  // and that alias must lead back to it and not to its twin.
  EXPECT_NE(shown, "C:\\TWIN");
  ASSERT_EQ(ChangeDirectory("C:\\TWIN"), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\TWIN");
  ASSERT_EQ(ChangeDirectory(shown), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), Host("c/Twin"));
}

TEST_F(DosPath, MissingPiecesGiveTheirDosNumbers) {
  // A missing last part is file not found; a missing part before it, or a file used as a
  // directory, is path not found.
  EXPECT_EQ(ResolveExisting("C:\\BBS\\TEMP\\NOFILE.ZIP").error, kFileNotFound);
  EXPECT_EQ(ResolveExisting("C:\\BBS\\NODIR\\FILES.ZIP").error, kPathNotFound);
  EXPECT_EQ(ResolveExisting("C:\\BBS\\TEMP\\FILES.ZIP\\X").error, kPathNotFound);
  EXPECT_EQ(ResolveExisting("Q:\\BBS").error, kInvalidDrive);
  EXPECT_EQ(ResolveExisting("").error, kFileNotFound);
  EXPECT_EQ(ResolveForCreate("C:\\BBS\\NODIR\\NEW.TXT").error, kPathNotFound);
  EXPECT_EQ(ResolveForCreate("Q:\\NEW.TXT").error, kInvalidDrive);
}

TEST_F(DosPath, WildcardsNeverNameAnEntry) {
  // These host files really bear wildcard names, yet the wildcard spelling must not reach them.
  MakeFile("c/bbs/temp/*");
  MakeFile("c/bbs/temp/a?");
  EXPECT_EQ(ResolveExisting("C:\\BBS\\TEMP\\*").error, kFileNotFound);
  EXPECT_EQ(ResolveExisting("C:\\BBS\\TEMP\\A?").error, kFileNotFound);
  EXPECT_EQ(ResolveExisting("C:\\BBS\\*\\FILES.ZIP").error, kPathNotFound);
  EXPECT_EQ(ResolveForCreate("C:\\BBS\\TEMP\\*.ZIP").error, kPathNotFound);
}

TEST_F(DosPath, NamesMatchWithoutRegardToCaseTheExactHostNameFirst) {
  MakeFile("c/bbs/temp/Mixed.Txt", "mixed");
  EXPECT_EQ(Resolved("C:\\BBS\\TEMP\\MIXED.TXT"), Host("c/bbs/temp/Mixed.Txt"));
  EXPECT_EQ(Resolved("C:\\BBS\\TEMP\\mixed.txt"), Host("c/bbs/temp/Mixed.Txt"));
  MakeFile("c/bbs/temp/MIXED.TXT", "upper");
  EXPECT_EQ(Resolved("C:\\BBS\\TEMP\\MIXED.TXT"), Host("c/bbs/temp/MIXED.TXT"));
  EXPECT_EQ(Resolved("C:\\BBS\\TEMP\\Mixed.Txt"), Host("c/bbs/temp/Mixed.Txt"));
  // No entry is spelled mixed.txt exactly, so the first caseless match in byte order is taken:
  // MIXED.TXT before Mixed.Txt.
  EXPECT_EQ(Resolved("C:\\BBS\\TEMP\\mixed.txt"), Host("c/bbs/temp/MIXED.TXT"));
}

TEST_F(DosPath, LongHostNamesAreReachedByTheirAliasAndTheirOwnName) {
  MakeDir("c/bbs/Long Directory Name");
  MakeFile("c/bbs/Long Directory Name/a file.txt");
  EXPECT_EQ(Resolved("C:\\BBS\\LONG DIRECTORY NAME\\A FILE.TXT"),
            Host("c/bbs/Long Directory Name/a file.txt"));
  EXPECT_EQ(Resolved(Host("c/bbs/Long Directory Name/a file.txt")),
            Host("c/bbs/Long Directory Name/a file.txt"));
}

TEST_F(DosPath, DeviceNamesAreDevicesInAnyExistingDirectory) {
  // The host file nul must not win over the device.
  MakeFile("c/bbs/temp/nul", "host file");
  for (const char* path : {"NUL", "nul.txt", "C:\\BBS\\TEMP\\NUL", "C:\\BBS\\CON", "\\COM1.ZIP"}) {
    HostPath found = ResolveExisting(path);
    EXPECT_EQ(found.error, 0) << path;
    EXPECT_NE(found.device, Device::None) << path;
  }
  EXPECT_EQ(ResolveExisting("C:\\BBS\\TEMP\\NUL").device, Device::Nul);
  EXPECT_EQ(ResolveForCreate("C:\\BBS\\LPT2").device, Device::Lpt2);
  // A device still needs its directory to exist, so asking for NUL in a directory tells whether
  // the directory is there.
  EXPECT_EQ(ResolveExisting("C:\\NODIR\\NUL").error, kPathNotFound) << "DOS's test for a directory";
}

TEST_F(DosPath, ANewEntryTakesTheDosNameAsGivenInUpperCase) {
  HostPath created = ResolveForCreate("C:\\BBS\\temp\\new.txt");
  EXPECT_EQ(created.error, 0);
  EXPECT_EQ(created.path, Host("c/bbs/temp/NEW.TXT"));
  // Upper case applies only to a name that is new; here the existing files.zip matches and keeps
  // its spelling.
  EXPECT_EQ(ResolveForCreate("C:\\BBS\\TEMP\\Files.Zip").path, Host("c/bbs/temp/files.zip"))
      << "an existing entry is the one created over";
}

}  // namespace

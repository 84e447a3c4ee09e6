/*
 * Runs the DOS file calls against a real temporary host tree and checks both the number each call
 * returns and what is left on the host. The calls take DOS paths, while the fixture's helpers look
 * at exact host names, so the two views together show how names are mapped. The fixture tests
 * start with the working directory at the host side of C:\BBS, which is where a bare name such as
 * "new.dat" resolves. The last test needs no tree and checks the mapping from errno alone.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/drive_map_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

using namespace dos;

namespace {

class DosFiles : public DosTree {
 protected:
  void SetUp() override {
    // The base comes first: it makes the tree and maps C:, and MakeDir needs the root path it
    // sets.
    DosTree::SetUp();
    MakeDir("c/bbs");
    // Names without a drive or directory depend on the process's working directory; the base's
    // TearDown puts the old one back.
    ASSERT_EQ(chdir(Host("c/bbs").c_str()), 0);
  }

  std::string ReadAll(std::string_view dosPath) {
    DosFile file;
    EXPECT_EQ(OpenFile(dosPath, file), 0) << dosPath;
    std::uint64_t size = 0;
    EXPECT_EQ(FileSize(file, size), 0);
    std::string content(size, '\0');
    std::size_t got = 0;
    EXPECT_EQ(ReadBlock(file, content.data(), content.size(), got), 0);
    EXPECT_EQ(got, size);
    EXPECT_EQ(CloseFile(file), 0);
    return content;
  }

  // Gives back the first error of create or write. The file is closed after a failed write too, so
  // a failing test leaves no descriptor behind.
  int WriteAll(std::string_view dosPath, const std::string& content) {
    DosFile file;
    int error = CreateFile(dosPath, file);
    if (error != 0) return error;
    std::size_t written = 0;
    error = WriteBlock(file, content.data(), content.size(), written);
    CloseFile(file);
    return error;
  }
};

TEST_F(DosFiles, CreateWriteSeekReadAndSize) {
  ASSERT_EQ(WriteAll("new.dat", "hello world"), 0);
  // "new.dat" did not exist, so its host file gets the upper-case name.
  EXPECT_EQ(HostContent("c/bbs/NEW.DAT"), "hello world");
  DosFile file;
  ASSERT_EQ(OpenFile("C:\\BBS\\NEW.DAT", file), 0);
  // Offset 6 is the 'w' of "hello world": 5 bytes are left for a 16-byte buffer, so got becomes 5.
  ASSERT_EQ(SeekFile(file, 6), 0);
  char buffer[16] = {};
  std::size_t got = 0;
  ASSERT_EQ(ReadBlock(file, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "world") << "a short read is no error; the count tells";
  ASSERT_EQ(SeekFile(file, 0), 0);
  std::size_t written = 0;
  // The handle from OpenFile also writes, and in place: 5 bytes at offset 0 replace "hello" and
  // leave " world" standing.
  ASSERT_EQ(WriteBlock(file, "HELLO", 5, written), 0);
  EXPECT_EQ(written, 5u);
  ASSERT_EQ(CloseFile(file), 0);
  EXPECT_EQ(HostContent("c/bbs/NEW.DAT"), "HELLO world");
  EXPECT_EQ(CloseFile(file), 0) << "closing a closed file changes nothing";
}

TEST_F(DosFiles, CreateTruncatesTheExistingEntryWhateverItsCase) {
  MakeFile("c/bbs/Report.Txt", "a much longer old content");
  // The lookup ignores case, so the existing file is emptied and keeps its own spelling. A second
  // file REPORT.TXT would mean that the lookup had missed it.
  ASSERT_EQ(WriteAll("REPORT.TXT", "new"), 0);
  EXPECT_EQ(HostContent("c/bbs/Report.Txt"), "new");
  EXPECT_FALSE(HostExists("c/bbs/REPORT.TXT"));
}

TEST_F(DosFiles, ReadOnlyMeansTheModeEvenForRoot) {
  MakeFile("c/bbs/locked.txt", "keep");
  MakeReadOnly("c/bbs/locked.txt");
  DosFile file;
  // The kernel lets root open a file of mode 0444, so under root these refusals hold only if the
  // layer checks the mode bits itself. Deleting needs such a check for other users too, because
  // unlink depends on the directory's permissions and not on the file's.
  EXPECT_EQ(OpenFile("LOCKED.TXT", file), kAccessDenied);
  EXPECT_EQ(CreateFile("LOCKED.TXT", file), kAccessDenied);
  EXPECT_EQ(DeleteFile("LOCKED.TXT"), kAccessDenied);
  EXPECT_EQ(HostContent("c/bbs/locked.txt"), "keep");
  unsigned char attributes = 0;
  ASSERT_EQ(GetAttributes("LOCKED.TXT", attributes), 0);
  EXPECT_EQ(attributes, kAttrArchive | kAttrReadOnly);
}

TEST_F(DosFiles, AttributesAreOrdinaryFilesAndSubdirectoriesNeverHiddenOrSystem) {
  MakeFile("c/bbs/.hidden", "h");
  MakeDir("c/bbs/sub");
  unsigned char attributes = 0;
  ASSERT_EQ(GetAttributes("SUB", attributes), 0);
  EXPECT_EQ(attributes, kAttrDirectory);
  // A leading dot hides a file by host custom only; the DOS attributes show a plain archive file.
  ASSERT_EQ(GetAttributes(".HIDDEN", attributes), 0);
  EXPECT_EQ(attributes, kAttrArchive);
  ASSERT_EQ(GetAttributes("C:\\", attributes), 0);
  EXPECT_EQ(attributes, kAttrDirectory);
  // A missing last part gives "file not found", a missing directory before it "path not found".
  EXPECT_EQ(GetAttributes("NOFILE", attributes), kFileNotFound);
  EXPECT_EQ(GetAttributes("NODIR\\X", attributes), kPathNotFound);
}

TEST_F(DosFiles, SymbolicLinksAreFilesThatAreNeverFollowed) {
  MakeFile("c/secret.txt", "secret");
  ASSERT_EQ(symlink(Host("c/secret.txt").c_str(), Host("c/bbs/link.zip").c_str()), 0);
  unsigned char attributes = 0;
  ASSERT_EQ(GetAttributes("LINK.ZIP", attributes), 0);
  EXPECT_EQ(attributes, kAttrArchive);
  DosFile file;
  EXPECT_EQ(OpenFile("LINK.ZIP", file), kAccessDenied);
  // Following the link here would truncate c/secret.txt, so its content is checked next.
  EXPECT_EQ(CreateFile("LINK.ZIP", file), kAccessDenied);
  EXPECT_EQ(HostContent("c/secret.txt"), "secret");
  // Deleting takes away the link itself, and the file it points to stays.
  ASSERT_EQ(DeleteFile("LINK.ZIP"), 0);
  EXPECT_FALSE(HostExists("c/bbs/link.zip"));
  EXPECT_TRUE(HostExists("c/secret.txt"));
}

TEST_F(DosFiles, NulDiscardsAndReadsEmptyConIsTheScreen) {
  // The device is recognised in either case, with an extension and behind a directory.
  for (const char* nul : {"NUL", "nul.log", "C:\\BBS\\NUL"}) {
    DosFile file;
    ASSERT_EQ(CreateFile(nul, file), 0) << nul;
    std::size_t written = 0;
    ASSERT_EQ(WriteBlock(file, "gone", 4, written), 0);
    EXPECT_EQ(written, 4u);
    ASSERT_EQ(CloseFile(file), 0);
    ASSERT_EQ(OpenFile(nul, file), 0);
    char buffer[4];
    // Starts at 1, so that the 0 below proves the call has set it.
    std::size_t got = 1;
    ASSERT_EQ(ReadBlock(file, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(CloseFile(file), 0);
  }
  EXPECT_FALSE(HostExists("c/bbs/NUL"));
  EXPECT_FALSE(HostExists("c/bbs/NUL.LOG"));

  DosFile con;
  // Opened before the capture redirects descriptor 1: the text is caught only if the write goes to
  // standard output as it is then, not to a duplicate taken at open.
  ASSERT_EQ(OpenFile("CON", con), 0);
  testing::internal::CaptureStdout();
  std::size_t written = 0;
  EXPECT_EQ(WriteBlock(con, "on screen", 9, written), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "on screen");
  EXPECT_EQ(CloseFile(con), 0);
  // Writing zero bytes prints nothing but still fails on a closed descriptor.
  EXPECT_NE(write(1, "", 0), -1) << "closing CON leaves standard output open";
}

TEST_F(DosFiles, OtherDevicesAndHostFilesNamedLikeDevices) {
  MakeFile("c/bbs/com1.zip", "upload");
  DosFile file;
  // The host file exists, yet its DOS name means the device, extension or not, so the file cannot
  // be reached by it.
  EXPECT_EQ(OpenFile("COM1.ZIP", file), kAccessDenied);
  EXPECT_EQ(DeleteFile("PRN"), kAccessDenied);
  EXPECT_EQ(DeleteFile("NUL"), kAccessDenied);
  EXPECT_EQ(MakeDirectory("AUX"), kAccessDenied);
  EXPECT_EQ(HostContent("c/bbs/com1.zip"), "upload");
}

TEST_F(DosFiles, DeleteRemovesFilesOnlyAndReportsWhatIsMissing) {
  MakeFile("c/bbs/a.txt");
  MakeDir("c/bbs/sub");
  EXPECT_EQ(DeleteFile("a.txt"), 0);
  EXPECT_FALSE(HostExists("c/bbs/a.txt"));
  EXPECT_EQ(DeleteFile("A.TXT"), kFileNotFound);
  EXPECT_EQ(DeleteFile("SUB"), kAccessDenied);
  EXPECT_EQ(DeleteFile("NODIR\\A.TXT"), kPathNotFound);
  EXPECT_EQ(DeleteFile("Q:\\A.TXT"), kInvalidDrive);
}

TEST_F(DosFiles, MakeDirectoryNeedsTheParentAndANewName) {
  EXPECT_EQ(MakeDirectory("C:\\BBS\\temp"), 0);
  EXPECT_TRUE(HostExists("c/bbs/TEMP"));
  EXPECT_EQ(MakeDirectory("C:\\BBS\\TEMP"), kAccessDenied);
  // TEMP was made from "temp" above, and any spelling of it now counts as taken.
  EXPECT_EQ(MakeDirectory("c:\\bbs\\Temp"), kAccessDenied) << "exists without regard to case";
  EXPECT_EQ(MakeDirectory("C:\\BBS\\NONE\\SUB"), kPathNotFound);
  EXPECT_EQ(MakeDirectory("Q:\\X"), kInvalidDrive);
  EXPECT_EQ(MakeDirectory("C:\\BBS\\A*B"), kPathNotFound);
  EXPECT_EQ(MakeDirectory("C:\\"), kAccessDenied);
}

TEST_F(DosFiles, OpeningMissingThingsGivesTheirNumbers) {
  DosFile file;
  EXPECT_EQ(OpenFile("NONE.TXT", file), kFileNotFound);
  EXPECT_EQ(OpenFile("NODIR\\NONE.TXT", file), kPathNotFound);
  EXPECT_EQ(CreateFile("NODIR\\NEW.TXT", file), kPathNotFound);
  EXPECT_EQ(OpenFile("Q:\\X", file), kInvalidDrive);
  MakeDir("c/bbs/sub");
  EXPECT_EQ(OpenFile("SUB", file), kAccessDenied);
  EXPECT_EQ(CreateFile("SUB", file), kAccessDenied);
  // None of the failed calls above may leave a descriptor behind in the file.
  EXPECT_EQ(file.fd, -1);
}

TEST_F(DosFiles, AFifoIsOpenedWithoutWaitingAndReadsItsSizeOfNothing) {
  ASSERT_EQ(mkfifo(Host("c/bbs/pipe.zip").c_str(), 0666), 0);
  DosFile file;
  // Opening a FIFO for reading alone normally waits for a writer; there is none here, so such an
  // open would hang the test.
  ASSERT_EQ(OpenFile("PIPE.ZIP", file), 0);
  std::uint64_t size = 1;
  EXPECT_EQ(FileSize(file, size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(CloseFile(file), 0);
}

// The file-size limit stands in for a full disk: the write that does not
// fit reports 101 and the program goes on.
TEST_F(DosFiles, AWriteBeyondTheFileSizeLimitIsAShortWrite) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the saved value can be restored without privileges. Of the
  // 3000 bytes below, 1000 fit.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  DosFile file;
  ASSERT_EQ(CreateFile("BIG.DAT", file), 0);
  std::vector<char> data(3000, 'x');
  std::size_t written = 0;
  int error = WriteBlock(file, data.data(), data.size(), written);
  CloseFile(file);
  // The limit holds for the whole process, so it is lifted before the checks, which may print.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(error, kShortWrite);
  EXPECT_EQ(written, 1000u);
}

TEST(DosErrors, HostFailuresMapToDosNumbers) {
  struct Case {
    int err;
    int dos;
  };
  // The expected values are literal numbers, and several host errors share one: a full disk, a
  // file too large and an exceeded quota all give 101, as the short write above does.
  const Case cases[] = {{0, 0},        {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3},
                        {EACCES, 5},   {EPERM, 5},    {EEXIST, 5},  {EISDIR, 5},
                        {ENOTEMPTY, 5}, {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101},
                        {EROFS, 150},  {ENXIO, 152},  {EIO, 162},   {EINVAL, 162}};
  for (const Case& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.dos) << c.err;
}

}  // namespace

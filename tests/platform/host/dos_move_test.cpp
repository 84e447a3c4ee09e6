/*
 * Takes temporary files from creation to being placed under a caller's name or discarded, in a
 * scratch tree where C:\HOLD is the host directory c/hold. The fixture's Temp creates, writes and
 * closes one and hands back its host path, which is what PlaceTempFile and DiscardTempFile work
 * on. The tests then compare the host's own directory listing and file contents, so case twins,
 * replaced files and leftover temporary files show.
 */
#include "platform/dos/dos_move.h"

#include <sys/stat.h>

#include <set>

#include "tests/platform/dos/dos_fixture.h"

namespace {

class MoveIntoPlaceTest : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/hold");
  }

  // A temporary file in C:\HOLD holding `content`, closed.
  std::string Temp(const std::string& content) {
    dos::DosFile file;
    std::string path;
    EXPECT_EQ(dos::CreateTempFileIn("C:\\HOLD", file, path), 0);
    std::size_t written = 0;
    EXPECT_EQ(dos::WriteBlock(file, content.data(), content.size(), written), 0);
    EXPECT_EQ(dos::CloseFile(file), 0);
    return path;
  }

  // Names as the host spells them, dot files included, so a leftover temporary file breaks an
  // equality check; a set because directory order is unspecified.
  std::set<std::string> HoldNames() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host("c/hold"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

TEST_F(MoveIntoPlaceTest, TempFilesAreNewHiddenNamesInTheDirectory) {
  std::string first = Temp("one");
  std::string second = Temp("two");
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), Host("c/hold"));
    EXPECT_TRUE(dos::IsTempFileName(name)) << name;
    EXPECT_TRUE(name.starts_with(".mervo-tmp-")) << name;
  }
  EXPECT_FALSE(dos::IsTempFileName("MERVO-TMP.ZIP"));
  dos::DiscardTempFile(first);
  dos::DiscardTempFile(second);
  EXPECT_TRUE(HoldNames().empty());
}

TEST_F(MoveIntoPlaceTest, PlacedFileTakesTheCallersOwnName) {
  std::string temp = Temp("upload data");
  EXPECT_EQ(dos::PlaceTempFile(temp, "C:\\HOLD", "My Upload.Zip"), 0);
  EXPECT_EQ(HoldNames(), std::set<std::string>{"My Upload.Zip"});
  EXPECT_EQ(HostContent("c/hold/My Upload.Zip"), "upload data");
}

// The hold directory never ends with two case twins of one upload.
TEST_F(MoveIntoPlaceTest, EveryCaseTwinOfTheNameIsReplaced) {
  // On a case-sensitive host these are two files but one DOS name. Report.Txt matches neither
  // exactly, so both must go while OTHER.TXT stays: three files and the temporary one end as two.
  MakeFile("c/hold/REPORT.TXT", "old upper");
  MakeFile("c/hold/report.txt", "old lower");
  MakeFile("c/hold/OTHER.TXT", "other");
  std::string temp = Temp("new");
  EXPECT_EQ(dos::PlaceTempFile(temp, "C:\\HOLD", "Report.Txt"), 0);
  EXPECT_EQ(HoldNames(), (std::set<std::string>{"Report.Txt", "OTHER.TXT"}));
  EXPECT_EQ(HostContent("c/hold/Report.Txt"), "new");
}

TEST_F(MoveIntoPlaceTest, ExactNameIsReplacedInPlace) {
  MakeFile("c/hold/FILE.ZIP", "old");
  std::string temp = Temp("new");
  EXPECT_EQ(dos::PlaceTempFile(temp, "C:\\HOLD", "FILE.ZIP"), 0);
  EXPECT_EQ(HoldNames(), std::set<std::string>{"FILE.ZIP"});
  EXPECT_EQ(HostContent("c/hold/FILE.ZIP"), "new");
}

// A destination that may not be replaced is left as it was; the caller
// discards the temporary file.
TEST_F(MoveIntoPlaceTest, ReadOnlyOrDirectoryDestinationIsRefused) {
  MakeFile("c/hold/KEEP.ZIP", "kept");
  MakeReadOnly("c/hold/KEEP.ZIP");
  // One twin is writable, the other read-only. Placing Twin.Zip has to be refused before the
  // writable twin is touched, which the content check at the end shows.
  MakeFile("c/hold/twin.zip", "twin kept");
  MakeFile("c/hold/TWIN.ZIP", "read-only twin");
  MakeReadOnly("c/hold/TWIN.ZIP");
  MakeDir("c/hold/SUBDIR");
  struct Case {
    std::string name;
    int error;
  };
  // keep.zip and subdir meet the existing entries only when case is ignored, and still give 5. The
  // last three are no plain file name within the directory and give 3.
  const Case cases[] = {{"KEEP.ZIP", 5}, {"keep.zip", 5}, {"Twin.Zip", 5}, {"subdir", 5},
                        {"..", 3},       {"a/b", 3},      {"", 3}};
  for (const Case& c : cases) {
    std::string temp = Temp("new");
    EXPECT_EQ(dos::PlaceTempFile(temp, "C:\\HOLD", c.name), c.error) << c.name;
    dos::DiscardTempFile(temp);
  }
  EXPECT_EQ(HoldNames(), (std::set<std::string>{"KEEP.ZIP", "twin.zip", "TWIN.ZIP", "SUBDIR"}));
  EXPECT_EQ(HostContent("c/hold/KEEP.ZIP"), "kept");
  EXPECT_EQ(HostContent("c/hold/twin.zip"), "twin kept");
}

TEST_F(MoveIntoPlaceTest, MissingDirectoryOrDriveCannotTakeATempFile) {
  MakeFile("c/hold/FILE.TXT");
  struct Case {
    std::string directory;
    int error;
  };
  const Case cases[] = {{"C:\\NOSUCH", 3}, {"C:\\NOSUCH\\DEEPER", 3}, {"C:\\HOLD\\FILE.TXT", 3}, {"Q:\\HOLD", 15}};
  for (const Case& c : cases) {
    dos::DosFile file;
    std::string path;
    EXPECT_EQ(dos::CreateTempFileIn(c.directory, file, path), c.error) << c.directory;
    // A failed creation leaves no open descriptor for the caller to close.
    EXPECT_EQ(file.fd, -1) << c.directory;
  }
}

// A new file gets the usual mode: what the umask lets through of 0666.
TEST_F(MoveIntoPlaceTest, PlacedFileHasTheUsualMode) {
  // 0666 without the 022 bits is 0644. The mask belongs to the whole process, so the old one is
  // back before the first ASSERT can leave the test.
  mode_t saved = umask(022);
  std::string temp = Temp("x");
  umask(saved);
  ASSERT_EQ(dos::PlaceTempFile(temp, "C:\\HOLD", "a.txt"), 0);
  struct stat info {};
  ASSERT_EQ(stat(Host("c/hold/a.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644U);
}

}  // namespace

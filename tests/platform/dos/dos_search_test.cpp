/*
 * Checks directory searches: FindFirst and FindNext walk the entries that match a pattern, and the
 * names they give must open, resolve and delete exactly the file listed. The fixture makes c/in
 * the working directory, so that bare names and patterns refer to it. Several tests write a file's
 * identity into its content, so that reading by DOS name proves which host file was reached.
 * Others change the directory through the host file system or a shell between lookups, and the
 * next lookup has to show the change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "colliding_names.h"
#include "tests/support/drive_map_fixture.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_search.h"

using namespace dos;

namespace {

class DosSearch : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/in");
    ASSERT_EQ(chdir(Host("c/in").c_str()), 0);
  }

  // FindFirst fills rec and FindNext carries on from it, so the same record goes through the whole
  // loop. Any error ends it: a path that does not exist gives an empty list just like a search
  // without matches.
  std::vector<SearchRec> Found(std::string_view pattern, unsigned char attributes = kAttrArchive) {
    std::vector<SearchRec> found;
    SearchRec rec;
    for (int error = FindFirst(pattern, attributes, rec); error == 0; error = FindNext(rec)) {
      found.push_back(rec);
    }
    return found;
  }

  std::vector<std::string> NamesOf(std::string_view pattern, unsigned char attributes = kAttrArchive) {
    std::vector<std::string> names;
    for (const SearchRec& rec : Found(pattern, attributes)) names.push_back(rec.name);
    return names;
  }

  // Runs a new search on each call, so it shows the name the entry has now. The default attributes
  // leave directories out, so it serves for files only.
  std::string DosNameOf(const std::string& hostName) {
    for (const SearchRec& rec : Found("*.*")) {
      if (rec.hostName == hostName) return rec.name;
    }
    ADD_FAILURE() << "not listed: " << hostName;
    return {};
  }

  std::string ContentOf(std::string_view dosPath) {
    DosFile file;
    if (OpenFile(dosPath, file) != 0) return "<cannot open>";
    char buffer[512];
    std::size_t got = 0;
    ReadBlock(file, buffer, sizeof buffer, got);
    CloseFile(file);
    return std::string(buffer, got);
  }
};

using Names = std::vector<std::string>;

TEST_F(DosSearch, EntriesComeInDosNameOrderThroughTheAttributeFilter) {
  for (const char* name : {"zeta.txt", "Alpha.ZIP", "beta", "MIDDLE.ARJ", "b.txt"}) MakeFile("c/in/" + std::string(name));
  MakeDir("c/in/subdir");
  MakeFile("c/in/ro.txt");
  MakeReadOnly("c/in/ro.txt");
  // The dot sorts before letters, hence B.TXT ahead of BETA. The parentheses around Names keep the
  // macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(NamesOf("*.*"), (Names{"ALPHA.ZIP", "B.TXT", "BETA", "MIDDLE.ARJ", "RO.TXT", "ZETA.TXT"}));
  // Attribute 0 still finds the read-only RO.TXT and files with the archive bit; SUBDIR appears
  // only when directories are asked for.
  EXPECT_EQ(NamesOf("*.*", 0), NamesOf("*.*"));
  EXPECT_EQ(NamesOf("*.*", kAttrDirectory),
            (Names{"ALPHA.ZIP", "B.TXT", "BETA", "MIDDLE.ARJ", "RO.TXT", "SUBDIR", "ZETA.TXT"}));
  EXPECT_EQ(NamesOf("*.TXT"), (Names{"B.TXT", "RO.TXT", "ZETA.TXT"}));
  EXPECT_EQ(NamesOf("*"), (Names{"BETA"}));
  EXPECT_EQ(NamesOf("?.*"), (Names{"B.TXT"}));
  EXPECT_EQ(NamesOf("C:\\IN\\*.zip"), (Names{"ALPHA.ZIP"}));
  EXPECT_EQ(NamesOf("C:*.ARJ", 0), Names{"MIDDLE.ARJ"}) << "the current directory of the current drive";

  std::vector<SearchRec> ro = Found("RO.TXT");
  ASSERT_EQ(ro.size(), 1u);
  EXPECT_EQ(ro[0].attributes, kAttrArchive | kAttrReadOnly);
  std::vector<SearchRec> sub = Found("SUBDIR", kAttrDirectory);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].attributes, kAttrDirectory);
}

TEST_F(DosSearch, FailuresAndTheEnd) {
  SearchRec rec;
  EXPECT_EQ(FindFirst("*.*", 0, rec), kNoMoreFiles);
  EXPECT_EQ(FindNext(rec), kNoMoreFiles);
  EXPECT_EQ(FindFirst("C:\\NODIR\\*.*", 0, rec), kPathNotFound);
  EXPECT_EQ(FindFirst("Q:\\*.*", 0, rec), kInvalidDrive);
  MakeFile("c/in/nul");
  EXPECT_EQ(FindFirst("NUL", 0, rec), kNoMoreFiles) << "a device name finds no file";
  EXPECT_EQ(FindNext(rec), kNoMoreFiles);
}

TEST_F(DosSearch, TheListingIsTakenWhenTheSearchStarts) {
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) MakeFile("c/in/" + std::string(name));
  SearchRec rec;
  ASSERT_EQ(FindFirst("*.*", 0, rec), 0);
  EXPECT_EQ(rec.name, "A.TXT");
  // A.TXT is already handed out, so deleting it takes nothing from the rest. C.TXT is still to
  // come and must be passed over, and BB.TXT, made after the listing was taken, must not turn up
  // between B and D.
  ASSERT_EQ(DeleteFile(rec.name), 0);
  ASSERT_EQ(DeleteFile("C.TXT"), 0);
  MakeFile("c/in/bb.txt");
  std::vector<std::string> rest;
  while (FindNext(rec) == 0) rest.push_back(rec.name);
  EXPECT_EQ(rest, (Names{"B.TXT", "D.TXT"})) << "gone files are passed by, new ones wait";
}

// Every hostile name is listed once, under a DOS name that is no path,
// wildcard, option or device, and that leads back to that one entry.
TEST_F(DosSearch, HostileNamesAreEachListedOnceAndResolveBackToThemselves) {
  std::vector<std::string> hostile = {
      "*", "?", "*.*", "a\\b", "c:d", " ", "  lead", "trail ", ".hidden", "..x", "-rf",
      "--help.txt", "caf\xe9.txt", "NUL", "con.txt", "COM1", "lpt2.zip", "README.TXT", "readme.txt",
      "ReadMe.TXT", std::string(250, 'l') + ".zip", "a;b|c&d$(e)`f`", "AB~12345.TXT",
      "x.tar.gz", "new\nline", "tab\there.zip", "quote\"d'.zip", "..\\..\\etc", "%F.zip"};
  // Each file contains its own host name, so the content read through a DOS name tells which file
  // was opened.
  for (const std::string& name : hostile) MakeFile("c/in/" + name, name);
  std::vector<SearchRec> found = Found("*.*");
  ASSERT_EQ(found.size(), hostile.size());
  std::set<std::string> hostNames;
  for (const SearchRec& rec : found) {
    hostNames.insert(rec.hostName);
    EXPECT_TRUE(IsPlainName(rec.name) || HasAliasShape(rec.name)) << rec.name;
    // The dot is left out of this set, so the extension is checked as well as the part before it.
    EXPECT_EQ(rec.name.find_first_of("*?\\/: "), std::string::npos) << rec.name;
    EXPECT_NE(rec.name[0], '-') << rec.name;
    EXPECT_EQ(DeviceOfName(rec.name), Device::None) << rec.name;
    EXPECT_EQ(ContentOf(rec.name), rec.hostName) << rec.name;
    EXPECT_EQ(ContentOf("C:\\IN\\" + rec.name), rec.hostName) << rec.name;
    EXPECT_EQ(ResolveExisting(rec.name).path, Host("c/in/" + rec.hostName)) << rec.name;
    EXPECT_EQ(Found(rec.name).size(), 1u) << rec.name;
  }
  EXPECT_EQ(hostNames.size(), hostile.size());
  EXPECT_EQ(DosNameOf("README.TXT"), "README.TXT");

  std::size_t left = hostile.size();
  SearchRec rec;
  // Deleting goes on while the search runs. README.TXT sorts before the aliases of its case twins,
  // so it goes first and its DOS name passes to a twin in mid-search; the names still to come must
  // delete the right files all the same.
  for (int error = FindFirst("*.*", 0, rec); error == 0; error = FindNext(rec)) {
    ASSERT_EQ(DeleteFile(rec.name), 0) << rec.name;
    EXPECT_FALSE(HostExists("c/in/" + rec.hostName)) << rec.name;
    EXPECT_EQ(Found("*.*").size(), --left) << "deleting " << rec.name << " removed only it";
  }
}

TEST_F(DosSearch, AnAliasStaysWhileOtherFilesComeAndGoWhoeverMovesThem) {
  MakeFile("c/in/my upload.zip", "mine");
  MakeFile("c/in/other upload.zip", "other");
  std::string mine = DosNameOf("my upload.zip");
  std::string other = DosNameOf("other upload.zip");
  for (int i = 0; i < 50; ++i) MakeFile("c/in/more file " + std::to_string(i) + ".zip");
  // This removal and the changes below go straight to the host file system, past DeleteFile, so
  // the layer can learn of them only by looking at the directory.
  for (int i = 0; i < 50; i += 2) std::filesystem::remove(Host("c/in/more file " + std::to_string(i) + ".zip"));
  EXPECT_EQ(ContentOf(mine), "mine");
  std::filesystem::remove(Host("c/in/other upload.zip"));
  EXPECT_EQ(ContentOf(other), "<cannot open>") << "an entry removed behind the layer's back is gone";
  EXPECT_EQ(ContentOf(mine), "mine");
  MakeFile("c/in/other upload.zip", "back");
  EXPECT_EQ(ContentOf(other), "back") << "the same host name comes back under the same alias";
  EXPECT_EQ(DosNameOf("my upload.zip"), mine);
  std::filesystem::rename(ResolveExisting(mine).path, Host("c/in/RENAMED.ZIP"));
  EXPECT_EQ(ContentOf("RENAMED.ZIP"), "mine");
}

TEST_F(DosSearch, ChangesByOutsideProgramsAreSeenAtOnce) {
  MakeFile("c/in/first long name.txt", "first");
  std::string first = DosNameOf("first long name.txt");
  std::string command = "cd '" + Host("c/in") + "' && echo second > 'second long name.txt' && " +
                        "mv 'first long name.txt' 'moved long name.txt'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The moved file takes an alias made from its new name, so the old alias leads nowhere.
  EXPECT_EQ(ContentOf(first), "<cannot open>");
  EXPECT_EQ(ContentOf(DosNameOf("second long name.txt")), "second\n");
  EXPECT_EQ(ContentOf(DosNameOf("moved long name.txt")), "first");
}

TEST_F(DosSearch, CollidingAliasesStayApartAndEachLeadsToItsOwnFile) {
  auto [first, second] = CollidingNames();
  // Only second exists at first, so it holds the shared alias. Once first is there, the same DOS
  // name means another file and second goes by its next alias; when first is deleted, the name
  // returns to second.
  MakeFile("c/in/" + second, "second");
  std::string alone = DosNameOf(second);
  MakeFile("c/in/" + first, "first");
  std::string firstName = DosNameOf(first);
  std::string secondName = DosNameOf(second);
  EXPECT_EQ(firstName, alone) << "the name first in byte order keeps the alias";
  EXPECT_NE(firstName, secondName);
  EXPECT_EQ(ContentOf(firstName), "first");
  EXPECT_EQ(ContentOf(secondName), "second");
  ASSERT_EQ(DeleteFile(firstName), 0);
  EXPECT_EQ(DosNameOf(second), alone);
  EXPECT_EQ(ContentOf(alone), "second");
}

TEST_F(DosSearch, ADirectoryReplacedUnderTheSameNameIsReadAgain) {
  MakeDir("c/in/box");
  MakeFile("c/in/box/old long name.txt", "old");
  EXPECT_EQ(Found("BOX\\*.*").size(), 1u);
  // The old directory lives on under another name, so a listing remembered for the path c/in/box
  // alone would still show old long name.txt.
  std::filesystem::rename(Host("c/in/box"), Host("c/in/gone"));
  MakeDir("c/in/box");
  MakeFile("c/in/box/new long name.txt", "new");
  std::vector<SearchRec> found = Found("BOX\\*.*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(ContentOf("BOX\\" + found[0].name), "new");
}

TEST_F(DosSearch, ManyDirectoriesInTurnStayRight) {
  constexpr int kDirectories = 40;
  for (int i = 0; i < kDirectories; ++i) {
    MakeDir("c/in/d" + std::to_string(i));
    MakeFile("c/in/d" + std::to_string(i) + "/a long name.txt", std::to_string(i));
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kDirectories; ++i) {
      std::string dir = "D" + std::to_string(i) + "\\";
      std::vector<SearchRec> found = Found(dir + "*.*");
      // Round 0 finds one file and then adds a second, so round 1 must find two; a listing kept
      // from the first visit would show only one.
      ASSERT_EQ(found.size(), static_cast<std::size_t>(round + 1)) << dir;
      EXPECT_EQ(ContentOf(dir + found[0].name), std::to_string(i)) << dir;
      MakeFile("c/in/d" + std::to_string(i) + "/another long name.txt", "more");
    }
  }
}

TEST_F(DosSearch, APatternWithoutWildcardsFindsTheOneEntryItNames) {
  MakeFile("c/in/Some Long Name.txt", "long");
  // A pattern like this is matched against the host name too, without regard to case, so a name
  // that fits no 8.3 form is still found.
  EXPECT_EQ(Found("some long name.txt").size(), 1u);
  EXPECT_EQ(Found("SOME LONG NAME.TXT")[0].hostName, "Some Long Name.txt");
  EXPECT_EQ(Found("NOTHERE.TXT").size(), 0u);
}

// Ten thousand files with long names: listed once each, in order, and every
// one opened and deleted by its DOS name. Lookups that read the directory
// again would make this take minutes instead of a moment, and so would
// working all names out again at every deletion once two aliases collide.
TEST_F(DosSearch, TenThousandFilesAreAsEasyAsTen) {
  constexpr int kFiles = 10000;
  auto [first, second] = CollidingNames();
  MakeFile("c/in/" + first, first);
  MakeFile("c/in/" + second, second);
  for (int i = 0; i < kFiles; ++i) {
    // Half the names need an alias and half are plain: 1 gives Upload File 1.zip, 2 gives u2.zip.
    std::string name = (i % 2 ? "Upload File " : "u") + std::to_string(i) + ".zip";
    MakeFile("c/in/" + name, name);
  }
  std::vector<SearchRec> found = Found("*.*");
  ASSERT_EQ(found.size(), static_cast<std::size_t>(kFiles + 2));
  // Strictly rising names prove the order and also that no DOS name occurs twice.
  for (std::size_t i = 1; i < found.size(); ++i) ASSERT_LT(found[i - 1].name, found[i].name);
  SearchRec rec;
  int deleted = 0;
  // The pattern must match every file, the colliding pair included, for the count to reach 10002
  // and the directory to end up empty.
  for (int error = FindFirst("*.ZIP", 0, rec); error == 0; error = FindNext(rec)) {
    ASSERT_EQ(ContentOf(rec.name), rec.hostName);
    ASSERT_EQ(DeleteFile(rec.name), 0);
    ++deleted;
  }
  EXPECT_EQ(deleted, kFiles + 2);
  EXPECT_TRUE(std::filesystem::is_empty(Host("c/in")));
}

}  // namespace

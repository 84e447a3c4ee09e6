// Archives built to slip content past the scan or to flood the test
// directory, run through the real mervock with unzip, unar and clamscan:
// each is held as damaged with its own status, and what comes after it, in
// the same run and in the next, is checked as usual.
#include <gtest/gtest.h>

#include <cstdlib>

#include "checker/archive_inspection.h"
#include "tests/checker/archive_fixtures.h"
#include "tests/checker/bbs_test.h"

namespace {

using Names = std::vector<std::string>;
using M = FixtureMember;

struct HostileCase {
  std::string name;  // in the receive directory; .ZIP goes to unzip, .TAR to unar
  std::vector<FixtureMember> members;
  int status;
};

class HostileArchives : public BbsTest {
 protected:
  void Write(const HostileCase& c) {
    std::string format = c.name.ends_with(".ZIP") ? "zip" : "tar";
    WriteFixtureArchive(tree.receive + "/" + c.name, format, c.members);
  }
  bool LogHas(const RunResult& run, const std::string& text) { return run.log.find(text) != std::string::npos; }
  // A clean archive and an infected one, as any run may bring.
  void ExpectOrdinaryUploadsChecked(const std::string& prefix, const RunOptions& options = {}) {
    MakeZip(tree, prefix + "GOOD.ZIP", {{"README.TXT", "fine"}});
    MakeZip(tree, prefix + "SICK.ZIP", {{"GAME.COM", EicarBytes()}});
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_TRUE(LogHas(run, prefix + "GOOD.ZIP passed VIRUS scan.")) << run.log;
    EXPECT_TRUE(LogHas(run, prefix + "SICK.ZIP FAILED virus scan!   ERROR: 1")) << run.log;
  }
};

const std::string kEicar = EicarBytes();

}  // namespace

TEST_F(HostileArchives, EachIsHeldWithItsStatusAndTheNextUploadIsCheckedAsUsual) {
  std::vector<HostileCase> cases = {
      {"A1.ZIP", {{"GAME.COM", kEicar}, {"GAME.COM", "harmless"}}, kHeldDuplicateMember},
      {"A2.ZIP", {{"GAME.COM", kEicar}, {"game.com", "harmless"}}, kHeldDuplicateMember},
      {"A3.TAR", {{"./GAME.COM", kEicar}, {"GAME.COM", "harmless"}}, kHeldDuplicateMember},
      {"A4.ZIP", {{"GAME.COM", "", M::SymbolicLink, "/etc/passwd"}, {"GAME.COM", "harmless"}}, kHeldLinkMember},
      {"A5.TAR", {{"GAME.COM", kEicar}, {"COPY.COM", "", M::HardLink, "GAME.COM"}}, kHeldLinkMember},
      {"A6.TAR", {{"PIPE", "", M::Fifo}}, kHeldSpecialMember},
      {"A7.TAR", {{"NULL", "", M::CharDevice}}, kHeldSpecialMember},
      {"A8.TAR", {{"/tmp/GAME.COM", kEicar}}, kHeldUnsafePath},
      {"A9.ZIP", {{"SUB/../../GAME.COM", kEicar}}, kHeldUnsafePath},
      {"B1.ZIP", {{"..\\GAME.COM", kEicar}}, kHeldUnsafePath},
  };
  for (const HostileCase& c : cases) Write(c);
  // Clean archives between them, sorted after each: the run goes on.
  MakeZip(tree, "A1OK.ZIP", {{"README.TXT", "fine"}});
  WriteFixtureArchive(tree.receive + "/A3OK.TAR", "tar", {{"D/", "", M::Directory}, {"d/X.TXT", "x"}, {"D/Y.TXT", "y"}});
  WriteFixtureArchive(tree.receive + "/A9OK.ZIP", "zip", {{"SUB/GAME.COM", kEicar}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  for (const HostileCase& c : cases) {
    EXPECT_TRUE(LogHas(run, "--> Error in " + c.name + "!  ERROR: " + std::to_string(c.status))) << c.name << run.log;
    EXPECT_TRUE(HostExists(tree.hold + "/" + c.name)) << c.name;
  }
  EXPECT_TRUE(LogHas(run, "A1OK.ZIP passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(LogHas(run, "A3OK.TAR passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(LogHas(run, "A9OK.ZIP FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_NE(run.caller.find("UnZIPing A1.ZIP, please wait... \r\n     Error in ZIP file! \a\r\n"), std::string::npos)
      << run.caller;
  EXPECT_NE(run.screen.find("Archive refused, member named twice: game.com\n"), std::string::npos) << run.screen;
  EXPECT_EQ(ListDir(tree.files), (Names{"A1OK.ZIP", "A3OK.TAR"}));
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

// Names that are no UTF-8, or are UTF-8 with accents, are ordinary DOS and
// modern archives: they pass.
TEST_F(HostileArchives, OrdinaryNamesInAnyCharacterSetPass) {
  WriteFixtureArchive(tree.receive + "/NAMES.ZIP", "zip", {{"\x81" "BER.TXT", "a"}, {"Gr\xc3\xbc\xc3\x9f" "e.txt", "b"}});
  WriteFixtureArchive(tree.receive + "/NAMES.TAR", "tar", {{"\x81" "BER.TXT", "a"}, {"Gr\xc3\xbc\xc3\x9f" "e.txt", "b"}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.files), (Names{"NAMES.TAR", "NAMES.ZIP"})) << run.log << run.screen;
}

// Headers that disagree: a size, or the names unzip takes from the central
// directory while the listing reads the local headers (GAME.COM twice,
// hidden as AAAA.COM).
TEST_F(HostileArchives, HeadersThatLieAreHeld) {
  WriteZipWithLyingHeader(tree.receive + "/LIAR.ZIP", "GAME.COM", kEicar);
  WriteZipWithLocalNames(tree.receive + "/NAMES.ZIP",
                         {{"GAME.COM", "AAAA.COM", kEicar}, {"GAME.COM", "GAME.COM", "harmless"}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in LIAR.ZIP!  ERROR: " + std::to_string(kHeldDoubtfulListing))) << run.log;
  EXPECT_TRUE(LogHas(run, "Error in NAMES.ZIP!  ERROR: " + std::to_string(kHeldDoubtfulListing))) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, the listing came with a warning: Inconsistent"), std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("a local header names its member otherwise"), std::string::npos)
      << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"LIAR.ZIP", "NAMES.ZIP"}));
  ExpectOrdinaryUploadsChecked("NEXT");
}

// A TAR with a ZIP behind it: libarchive lists the TAR, unzip unpacks the
// ZIP (its offsets shifted to the file's start, so unzip has nothing to
// warn about). The ZIP's members face the rules as well. A TAR that merely
// holds a ZIP as its last member is an ordinary archive and passes.
TEST_F(HostileArchives, AZipBehindAnotherArchiveMeetsTheRulesToo) {
  std::string work = tree.root + "/";
  auto tarWithZipBehind = [&](const std::string& name, const std::vector<FixtureMember>& zipMembers) {
    WriteFixtureArchive(work + "front.tar", "tar", {{"README.TXT", "fine"}});
    WriteFixtureArchive(work + "behind.zip", "zip", zipMembers);
    std::string path = tree.receive + "/" + name;
    WriteHostFile(path, ReadHostFile(work + "front.tar") + ReadHostFile(work + "behind.zip"));
    ASSERT_EQ(std::system(("zip -qA '" + path + "' >/dev/null 2>&1").c_str()), 0) << name;
  };
  tarWithZipBehind("TWICE.ZIP", {{"GAME.COM", kEicar}, {"GAME.COM", "harmless"}});
  tarWithZipBehind("LINK.ZIP", {{"GAME.COM", "", M::SymbolicLink, "/etc/passwd"}});
  tarWithZipBehind("UP.ZIP", {{"../GAME.COM", kEicar}});
  WriteFixtureArchive(work + "inner.zip", "zip", {{"X.TXT", "x"}});
  WriteFixtureArchive(tree.receive + "/HOLDS.TAR", "tar",
                      {{"README.TXT", "fine"}, {"INNER.ZIP", ReadHostFile(work + "inner.zip")}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in TWICE.ZIP!  ERROR: " + std::to_string(kHeldDuplicateMember))) << run.log;
  EXPECT_TRUE(LogHas(run, "Error in LINK.ZIP!  ERROR: " + std::to_string(kHeldLinkMember))) << run.log;
  EXPECT_TRUE(LogHas(run, "Error in UP.ZIP!  ERROR: " + std::to_string(kHeldUnsafePath))) << run.log;
  EXPECT_TRUE(LogHas(run, "HOLDS.TAR passed VIRUS scan.")) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"LINK.ZIP", "TWICE.ZIP", "UP.ZIP"}));
  ExpectOrdinaryUploadsChecked("NEXT");
}

TEST_F(HostileArchives, ListingsOverTheLimitsAreHeldBeforeUnpacking) {
  RunOptions limits = WithEnv("MERVO_MAX_ENTRIES", "20");
  limits.env["MERVO_MAX_UNPACKED"] = "1M";
  std::vector<FixtureMember> many;
  for (int i = 0; i < 21; ++i) many.push_back({"F" + std::to_string(i), "x"});
  WriteFixtureArchive(tree.receive + "/MANY.ZIP", "zip", many);
  WriteFixtureArchive(tree.receive + "/BIG.TAR", "tar", {{"A", std::string(600 * 1024, 'a')}, {"B", std::string(600 * 1024, 'b')}});
  many.pop_back();
  WriteFixtureArchive(tree.receive + "/ENOUGH.ZIP", "zip", many);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, limits);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in MANY.ZIP!  ERROR: " + std::to_string(kHeldTooManyEntries))) << run.log;
  EXPECT_TRUE(LogHas(run, "Error in BIG.TAR!  ERROR: " + std::to_string(kHeldTooLarge))) << run.log;
  EXPECT_TRUE(LogHas(run, "ENOUGH.ZIP passed VIRUS scan.")) << run.log;
  ExpectOrdinaryUploadsChecked("NEXT", limits);
}

TEST_F(HostileArchives, ABadLimitStopsTheStartAndTouchesNothing) {
  MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "fine"}});
  struct Case {
    const char* variable;
    const char* value;
  } cases[] = {{"MERVO_MAX_ENTRIES", "10K"}, {"MERVO_MAX_ENTRIES", "-1"}, {"MERVO_MAX_UNPACKED", "1GB"},
               {"MERVO_MAX_UNPACKED", "lots"}, {"MERVO_MAX_UNPACKED", "1.5G"}, {"MERVO_MAX_DEPTH", "0"},
               {"MERVO_MAX_DEPTH", "deep"}, {"MERVO_MAX_NESTING", "0"}, {"MERVO_MAX_NESTING", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv(c.variable, c.value));
    EXPECT_EQ(run.exitCode, 1) << c.variable << "=" << c.value;
    EXPECT_EQ(run.screen.rfind(std::string(c.variable) + "=\"" + c.value + "\" is not a ", 0), 0U)
        << run.screen;
    EXPECT_EQ(run.caller, "");
    EXPECT_FALSE(HostExists(tree.home + "/FILE.LOG"));
    EXPECT_EQ(ListDir(tree.receive), (Names{"GOOD.ZIP", "TEST"}));
  }
  RunOptions accepted = WithEnv("MERVO_MAX_UNPACKED", "0");
  accepted.env["MERVO_MAX_DEPTH"] = "20";
  accepted.env["MERVO_MAX_NESTING"] = "1";
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, accepted);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.files), Names{"GOOD.ZIP"});
}

// The sizes in a ZIP's headers are the archive's word: a bomb that states
// 1000 bytes unpacks 1 GiB. The watch stops the engine long before the
// file size limit that stands in for a full disk would: the engine's
// wrapper never gets to note its end.
TEST_F(HostileArchives, ABombThatStatesASmallSizeIsStoppedWhileItUnpacks) {
  WriteScript(tree, "UNZIP.SH", "/usr/bin/unzip -qq -o \"$1\"\ntouch \"$(dirname \"$0\")/ENDED-$(basename \"$1\")\"\n");
  StoreText(tree.config.EngineCmd[0], "C:\\UTIL\\UNZIP.SH %F");
  WriteConfig(tree);
  WriteZeroBomb(tree.receive + "/BOMB.ZIP", "ZEROS.DAT", 1 + 258 * std::uint64_t{4161790}, 1000);
  MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "fine"}});
  RunOptions options = WithFileSizeLimit(256L << 20);
  options.env["MERVO_MAX_UNPACKED"] = "8M";
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in BOMB.ZIP!  ERROR: " + std::to_string(kHeldTooLarge))) << run.log;
  EXPECT_NE(run.screen.find("Unpacking stopped: more bytes than MERVO_MAX_UNPACKED allows"), std::string::npos)
      << run.screen;
  EXPECT_TRUE(LogHas(run, "GOOD.ZIP passed VIRUS scan.")) << run.log;
  EXPECT_FALSE(HostExists(tree.util + "/ENDED-BOMB.ZIP"));
  EXPECT_TRUE(HostExists(tree.util + "/ENDED-GOOD.ZIP"));
  EXPECT_EQ(ListDir(tree.hold), Names{"BOMB.ZIP"});
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT", options);
}

// Directories a member's path implies are not members, but they are
// entries on the disk: the tree is counted once more when the engine ends.
TEST_F(HostileArchives, EntriesBeyondTheListingAreCountedAsUnpacked) {
  std::vector<FixtureMember> deep;
  for (int i = 0; i < 4; ++i) deep.push_back({"D" + std::to_string(i) + "/A/B/C/D/E/F/G/H/I/FILE", "x"});
  WriteFixtureArchive(tree.receive + "/DEEP.ZIP", "zip", deep);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_MAX_ENTRIES", "20"));
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in DEEP.ZIP!  ERROR: " + std::to_string(kHeldTooManyEntries))) << run.log;
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

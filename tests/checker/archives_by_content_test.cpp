// Uploads judged by what they are, not by their names: archives found by
// their content and unpacked by the engine of their format, listings that
// fail closed, ZIP headers that disagree, encrypted content, twins and
// archives nested in archives. Run through the real mervock with unzip,
// unar, 7z, arj and clamscan: each fault is held with its status and log
// line, and the next upload is checked as usual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "checker/archive_inspection.h"
#include "tests/checker/archive_fixtures.h"
#include "tests/checker/bbs_test.h"
#include "tests/platform/host/ace_bytes.h"

namespace {

using Names = std::vector<std::string>;
using M = FixtureMember;

const std::string kEicar = EicarBytes();

struct HeldCase {
  std::string name;
  int status;
  std::string reason;  // on the local screen after "Archive refused, "
};

class ArchivesByContent : public BbsTest {
 protected:
  void SetUp() override {
    BbsTest::SetUp();
    AddEngine("7Z", "/usr/bin/7z x -y -bd %F");
    AddEngine("ARJ", "/usr/bin/arj x -y %F");
    AddEngine("TGZ", "/usr/bin/unar -q -f -D %F");
    AddEngine("ISO", "/usr/bin/7z x -y -bd %F");
    AddEngine("LZH", "/usr/bin/unar -q -f -D %F");
    AddEngine("CAB", "/usr/bin/cabextract -q %F");
    AddEngine("ARC", "/usr/bin/unar -q -f -D %F");
    AddEngine("ZOO", "/usr/bin/unar -q -f -D %F");
  }
  void AddEngine(const char* ext, const char* command) {
    ASSERT_LT(tree.config.EngineCount, kEngineSlots) << "no slot left for " << ext;
    std::size_t i = tree.config.EngineCount++;
    StoreText(tree.config.EngineExt[i], ext);
    StoreText(tree.config.EngineCmd[i], command);
    WriteConfig(tree);
  }
  void DropEngine(const char* ext) {
    for (std::size_t i = 0; i < tree.config.EngineCount; ++i) {
      if (TextOf(tree.config.EngineExt[i]) != ext) continue;
      for (std::size_t j = i + 1; j < tree.config.EngineCount; ++j) {
        tree.config.EngineExt[j - 1] = tree.config.EngineExt[j];
        tree.config.EngineCmd[j - 1] = tree.config.EngineCmd[j];
      }
      --tree.config.EngineCount;
    }
    WriteConfig(tree);
  }
  std::string Work(const std::string& name) { return tree.root + "/" + name; }
  std::string Receive(const std::string& name) { return tree.receive + "/" + name; }
  // Runs a shell command in the scratch work directory.
  void Shell(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + tree.root + "' && (" + command + ") >/dev/null 2>&1").c_str()), 0) << command;
  }
  bool LogHas(const RunResult& run, const std::string& text) { return run.log.find(text) != std::string::npos; }
  // Held before its engine ran: the engine-error line, the reason, the file
  // in the hold directory.
  void ExpectHeld(const RunResult& run, const HeldCase& c) {
    EXPECT_TRUE(LogHas(run, "--> Error in " + c.name + "!  ERROR: " + std::to_string(c.status))) << c.name << run.log;
    EXPECT_NE(run.screen.find("Archive refused, " + c.reason), std::string::npos) << c.name << run.screen;
    EXPECT_TRUE(HostExists(tree.hold + "/" + c.name)) << c.name;
  }
  void ExpectOrdinaryUploadsChecked(const std::string& prefix, const RunOptions& options = {}) {
    MakeZip(tree, prefix + "GOOD.ZIP", {{"README.TXT", "fine"}});
    MakeZip(tree, prefix + "SICK.ZIP", {{"GAME.COM", kEicar}});
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_TRUE(LogHas(run, prefix + "GOOD.ZIP passed VIRUS scan.")) << run.log;
    EXPECT_TRUE(LogHas(run, prefix + "SICK.ZIP FAILED virus scan!   ERROR: 1")) << run.log;
  }
  // A 7z of `member` holding `bytes`, made by 7z itself; extra options such
  // as a password.
  void Make7z(const std::string& path, const std::string& member, const std::string& bytes,
              const std::string& options = "") {
    WriteHostFile(Work(member), bytes);
    Shell("rm -f made.7z && 7z a -bd " + options + " made.7z '" + member + "' && mv made.7z '" + path + "'");
  }
  void Nest(const std::string& path, int levels, const std::string& innermost) {
    WriteFixtureArchive(Work("L0.ZIP"), "zip", {{"GAME.COM", innermost}});
    for (int i = 1; i < levels; ++i) {
      WriteFixtureArchive(Work("L" + std::to_string(i) + ".ZIP"), "zip",
                          {{"L" + std::to_string(i - 1) + ".ZIP", ReadHostFile(Work("L" + std::to_string(i - 1) + ".ZIP"))}});
    }
    WriteHostFile(path, ReadHostFile(Work("L" + std::to_string(levels - 1) + ".ZIP")));
  }
};

}  // namespace

// The listing's own faults, each in the ZIP or TAR it takes, held before
// any engine sees them.
TEST_F(ArchivesByContent, ListingFaultsAreHeldWithTheirStatus) {
  // libarchive gives up at the first header: the listing must not be
  // skipped, or the twin GAME.COM and the link go on to unzip.
  WriteHostFile(Receive("EXTIME.ZIP"), RawZipBytes({{"GAME.COM", kEicar, "", 0, 0, ZipExtraField(0x5455, ""), ZipExtraField(0x5455, "")},
                                                    {"GAME.COM", "harmless"}}));
  WriteFixtureArchive(Receive("TWINS.ZIP"), "zip", {{"GAME.COM/", "", M::Directory}, {"game.com", kEicar}});
  WriteFixtureArchive(Receive("TWINS.TAR"), "tar", {{"GAME/X.TXT", "x"}, {"game", kEicar}});
  // A Unicode path left behind by a renaming: its check value is that of
  // another name. An unpacker that believes it writes GAME.COM twice.
  WriteHostFile(Receive("UNICODE.ZIP"),
                RawZipBytes({{"GAME.COM", kEicar},
                             {"OTHER.COM", "harmless", "", 0, 0, UnicodePathField("RENAMED.COM", "GAME.COM"),
                              UnicodePathField("RENAMED.COM", "GAME.COM")}}));
  // A stored member between two others that the central directory leaves
  // out, and one in front of them all.
  WriteHostFile(Receive("LEFTOUT.ZIP"), RawZipBytes({{"README.TXT", "fine"},
                                                     {"GAME.COM", kEicar, "", 0, 0, "", "", false},
                                                     {"OTHER.TXT", "fine"}}));
  WriteHostFile(Receive("FRONT.ZIP"), RawZipBytes({{"GAME.COM", kEicar, "", 0, 0, "", "", false}, {"README.TXT", "fine"}}));
  WriteFixtureArchive(Receive("MARKER.ZIP"), "zip", {{".Mervock-Test", "planted"}});
  WriteLzhArchive(Receive("TWICE.LZH"), {{"GAME.COM", kEicar}, {"game.com", "harmless"}});
  // Twins in code page 437 names: their names are read, and still compared.
  WriteLzhArchive(Receive("DOSTWIN.LZH"), {{"\x81" "BER.COM", kEicar}, {"\x81" "ber.com", "harmless"}});
  WriteHostFile(Receive("TWICE.CAB"), CabBytes({{"GAME.COM", kEicar}, {"GAME.COM", "harmless"}}));
  // arj unpacks both, the second over the first.
  WriteHostFile(Receive("TWICE.ARJ"), ArjBytes({{"GAME.COM", kEicar}, {"game.com", "harmless"}}));
  std::string arj = ArjBytes({{"README.TXT", "fine"}});
  arj[arj.find("README")] = 'X';  // its header's check value no longer matches
  WriteHostFile(Receive("BROKEN.ARJ"), arj);
  WriteHostFile(Receive("TWICE.ARC"), ArcBytes({{"GAME.COM", kEicar}, {"GAME.COM", "harmless"}}));
  std::string arc = ArcBytes({{"README.TXT", "fine"}, {"OTHER.TXT", "fine"}});
  WriteHostFile(Receive("BROKEN.ARC"), arc.substr(0, arc.size() - 20));  // the second header cut short
  // unar unpacks an entry zoo marked deleted too, here the first of two.
  WriteHostFile(Receive("TWICE.ZOO"), ZooBytes({{"GAME.COM", kEicar}, {"GAME.COM", "harmless"}}, {true, false}));
  std::string zoo = ZooBytes({{"README.TXT", "fine"}});
  WriteHostFile(Receive("BROKEN.ZOO"), zoo.substr(0, 60));
  std::string deep;
  for (int i = 0; i < 13; ++i) deep += "D" + std::to_string(i) + "/";
  WriteFixtureArchive(Receive("DEEP.TAR"), "tar", {{deep + "GAME.COM", kEicar}});
  std::vector<HeldCase> cases = {
      {"EXTIME.ZIP", kHeldDoubtfulListing, "the listing came with a warning: Incomplete extended time field"},
      {"TWINS.ZIP", kHeldDuplicateMember, "a file and a directory of one name: game.com"},
      {"TWINS.TAR", kHeldDuplicateMember, "a file and a directory of one name: game"},
      {"UNICODE.ZIP", kHeldDoubtfulListing, "the listing came with a warning: a Unicode path does not match its member's name"},
      {"LEFTOUT.ZIP", kHeldDoubtfulListing, "the listing came with a warning: the members' data does not follow one another"},
      {"FRONT.ZIP", kHeldDoubtfulListing, "the listing came with a warning: a member stands in front of those the central directory names"},
      {"MARKER.ZIP", kHeldUnsafePath, "member named like the test directory's marker: .Mervock-Test"},
      {"TWICE.LZH", kHeldDuplicateMember, "member named twice: game.com"},
      {"DOSTWIN.LZH", kHeldDuplicateMember, "member named twice: \xc3\xbc" "ber.com"},
      {"TWICE.CAB", kHeldDuplicateMember, "member named twice: GAME.COM"},
      {"TWICE.ARJ", kHeldDuplicateMember, "member named twice: game.com"},
      {"BROKEN.ARJ", kHeldDoubtfulListing, "the listing came with a warning: an ARJ header cannot be read"},
      {"TWICE.ARC", kHeldDuplicateMember, "member named twice: GAME.COM"},
      {"BROKEN.ARC", kHeldDoubtfulListing, "the listing came with a warning: an ARC header cannot be read"},
      {"TWICE.ZOO", kHeldDuplicateMember, "member named twice: GAME.COM"},
      {"BROKEN.ZOO", kHeldDoubtfulListing, "the listing came with a warning: a ZOO directory entry cannot be read"},
      {"DEEP.TAR", kHeldTooDeep, "a path deeper than MERVO_MAX_DEPTH allows: D0/"},
  };
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  for (const HeldCase& c : cases) ExpectHeld(run, c);
  EXPECT_TRUE(ListDir(tree.files).empty());
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

// The content picks the engine: a 7z named .DAT goes to 7z, an ARJ named
// .TAR is held when no engine unpacks ARJ, since unar would open it by its
// content unlisted.
TEST_F(ArchivesByContent, TheContentChoosesTheEngine) {
  Make7z(Receive("CLEAN.DAT"), "README.TXT", "fine");
  Make7z(Receive("SICK.DAT"), "GAME.COM", kEicar);
  WriteHostFile(Work("GAME.COM"), kEicar);
  Shell("arj a ARJ.ARJ GAME.COM && cp ARJ.ARJ '" + Receive("ARJ.TAR") + "' && cp ARJ.ARJ '" + Receive("SICKARJ.DAT") + "'");
  MakeZip(tree, "ZIP.TAR", {{"GAME.COM", kEicar}});
  WriteHostFile(Receive("PLAIN.DAT"), "just some words\n");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "CLEAN.DAT passed 7Z test.")) << run.log;
  EXPECT_TRUE(LogHas(run, "CLEAN.DAT passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(LogHas(run, "SICK.DAT FAILED virus scan!   ERROR: 1")) << run.log;
  for (const char* name : {"ARJ.TAR", "SICKARJ.DAT"}) {
    EXPECT_TRUE(LogHas(run, std::string(name) + " passed ARJ test.")) << run.log;
    EXPECT_TRUE(LogHas(run, std::string(name) + " FAILED virus scan!   ERROR: 1")) << run.log;
  }
  EXPECT_TRUE(LogHas(run, "ZIP.TAR passed ZIP test.")) << run.log;
  EXPECT_TRUE(LogHas(run, "ZIP.TAR FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_TRUE(LogHas(run, "PLAIN.DAT passed VIRUS scan.")) << run.log;
  EXPECT_NE(run.caller.find("Un7Zing CLEAN.DAT, please wait..."), std::string::npos) << run.caller;
  EXPECT_EQ(ListDir(tree.files), (Names{"CLEAN.DAT", "PLAIN.DAT"}));

  DropEngine("ARJ");
  Shell("cp ARJ.ARJ '" + Receive("ARJ2.TAR") + "'");
  run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_TRUE(LogHas(run, "--> Error in ARJ2.TAR!  ERROR: " + std::to_string(kHeldNoEngineForContent))) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, an archive by content (ARJ) that no engine unpacks"), std::string::npos)
      << run.screen;
  EXPECT_NE(run.caller.find("UnTARing ARJ2.TAR, please wait... \r\n     Error in TAR file! \a\r\n"), std::string::npos)
      << run.caller;
  EXPECT_TRUE(HostExists(tree.hold + "/ARJ2.TAR"));
  ExpectOrdinaryUploadsChecked("NEXT");
}

// One archive by its head and a ZIP by its end: the head's engine (unar for
// the TAR) and the scan of the file see only the head's part, while unzip
// unpacks the ZIP, here one holding a ZIP holding EICAR. Held as not fully
// unpacked, on the archive path and, after gzip data holding no archive,
// on the plain path. Code in front of a ZIP is a self-extractor and passes.
TEST_F(ArchivesByContent, AnArchiveWithAZipAtItsEndIsHeld) {
  WriteFixtureArchive(Work("INNER.ZIP"), "zip", {{"GAME.COM", kEicar}});
  WriteFixtureArchive(Work("BEHIND.ZIP"), "zip", {{"README.TXT", "fine"}, {"INNER.ZIP", ReadHostFile(Work("INNER.ZIP"))}});
  WriteFixtureArchive(Work("FRONT.TAR"), "tar", {{"CLEAN.TXT", "fine"}});
  WriteFixtureArchive(Work("CLEAN.ZIP"), "zip", {{"README.TXT", "fine"}});
  WriteHostFile(Work("STUB.EXE"), "MZ" + std::string(510, '\0'));
  Shell("echo some words | gzip > WORDS.GZ && cat FRONT.TAR BEHIND.ZIP > '" + Receive("NEST.ZIP") +
        "' && cat WORDS.GZ BEHIND.ZIP > '" + Receive("NEST.TXT") + "' && cat STUB.EXE CLEAN.ZIP > '" +
        Receive("SFX.EXE") + "' && zip -qA '" + Receive("NEST.ZIP") + "' && zip -qA '" + Receive("NEST.TXT") +
        "' && zip -qA '" + Receive("SFX.EXE") + "'");
  // A ZIP stored as the last member of a CAB or an ar ends the file too,
  // but it is that member (ar pads a member of odd size, so the ZIP is
  // made of even size).
  WriteHostFile(Receive("LAST.CAB"), CabBytes({{"README.TXT", "fine"}, {"INNER.ZIP", ReadHostFile(Work("CLEAN.ZIP"))}}));
  std::string filler;
  do {
    filler += "x";
    WriteFixtureArchive(Work("EVEN.ZIP"), "zip", {{"README.TXT", "fine" + filler}});
  } while (ReadHostFile(Work("EVEN.ZIP")).size() % 2 != 0);
  Shell("bsdtar --format ar -cf '" + Receive("LAST.A") + "' STUB.EXE EVEN.ZIP");
  // Behind the TAR, a ZIP whose end record counts one entry more than its
  // directory holds: unzip still unpacks what it finds.
  std::string miscounted = ReadHostFile(Work("FRONT.TAR")) + ReadHostFile(Work("BEHIND.ZIP"));
  std::size_t end = miscounted.rfind("PK\x05\x06");
  ++miscounted[end + 8];
  ++miscounted[end + 10];
  WriteHostFile(Receive("COUNT.TAR"), miscounted);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  std::string status = std::to_string(kHeldNotFullyUnpacked);
  EXPECT_TRUE(LogHas(run, "--> Error in NEST.ZIP!  ERROR: " + status)) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, a ZIP behind the TAR archive that its engine does not unpack"),
            std::string::npos) << run.screen;
  EXPECT_TRUE(LogHas(run, "NEST.TXT FAILED virus scan!   ERROR: " + status)) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, a ZIP behind compressed data that holds no archive"), std::string::npos)
      << run.screen;
  EXPECT_NE(run.caller.find("    Scanning NEST.TXT for virus, please wait..."), std::string::npos) << run.caller;
  EXPECT_TRUE(LogHas(run, "--> Error in COUNT.TAR!  ERROR: " + std::to_string(kHeldDoubtfulListing))) << run.log;
  EXPECT_NE(run.screen.find("a ZIP at its end whose central directory cannot be read"), std::string::npos)
      << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"COUNT.TAR", "NEST.TXT", "NEST.ZIP"}));
  EXPECT_TRUE(LogHas(run, "SFX.EXE passed ZIP test.")) << run.log;
  EXPECT_TRUE(LogHas(run, "LAST.CAB passed CAB test.")) << run.log;
  EXPECT_TRUE(LogHas(run, "LAST.A passed VIRUS scan.")) << run.log;
  EXPECT_EQ(ListDir(tree.files), (Names{"LAST.A", "LAST.CAB", "SFX.EXE"}));
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

// A 7z, a CAB, a ZIP or a TAR with data behind its stated end: its engine
// unpacks the archive alone, and the scanner reads the file as that
// archive, while 7z or unar, for one whose header they refuse, unpack what
// follows. Nested in a ZIP, the same shapes (and a TAR or gzipped text with
// a ZIP behind) are held too. A 7z whose start header 7z would refuse is
// doubtful.
TEST_F(ArchivesByContent, DataBehindAnArchivesEndIsHeld) {
  WriteHostFile(Work("GAME.COM"), kEicar);
  Shell("tar -cf INNER.TAR GAME.COM && gzip -c INNER.TAR > INNER.TGZ");
  std::string behind = ReadHostFile(Work("INNER.TGZ"));
  Make7z(Work("CLEAN.7Z"), "README.TXT", "fine");
  std::string sevenZip = ReadHostFile(Work("CLEAN.7Z"));
  WriteFixtureArchive(Work("CLEAN.ZIP"), "zip", {{"README.TXT", "fine"}});
  WriteHostFile(Receive("BEHIND.7Z"), sevenZip + behind);
  WriteHostFile(Receive("BEHIND.CAB"), CabBytes({{"README.TXT", "fine"}}) + behind);
  WriteHostFile(Receive("BEHIND.ZIP"), ReadHostFile(Work("CLEAN.ZIP")) + behind);
  std::string badStart = sevenZip + behind;
  badStart[8] = static_cast<char>(badStart[8] ^ 1);
  WriteHostFile(Receive("START.7Z"), badStart);
  WriteFixtureArchive(Work("FRONT.TAR"), "tar", {{"CLEAN.TXT", "fine"}});
  WriteFixtureArchive(Work("INNER.ZIP"), "zip", {{"GAME.COM", kEicar}});
  Shell("cat FRONT.TAR INNER.ZIP > NEST.TAR && zip -qA NEST.TAR && echo some words | gzip > WORDS.GZ && "
        "cat INNER.ZIP >> WORDS.GZ && zip -qA WORDS.GZ");
  WriteFixtureArchive(Receive("OUTER.ZIP"), "zip", {{"README.TXT", "fine"}, {"SUB/INNER.7Z", sevenZip + behind}});
  WriteFixtureArchive(Receive("OUTTAR.ZIP"), "zip", {{"NEST.TAR", ReadHostFile(Work("NEST.TAR"))}});
  WriteFixtureArchive(Receive("OUTGZ.ZIP"), "zip", {{"WORDS.GZ", ReadHostFile(Work("WORDS.GZ"))}});
  // A ZIP behind a TAR's end, with bytes behind the ZIP's own end: unzip
  // still finds it there.
  WriteHostFile(Receive("JUNKZIP.TAR"), ReadHostFile(Work("FRONT.TAR")) + ReadHostFile(Work("INNER.ZIP")) + "junk");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  const HeldCase held[] = {
      {"BEHIND.7Z", kHeldNotFullyUnpacked, "data behind the end of the 7Z archive"},
      {"BEHIND.CAB", kHeldNotFullyUnpacked, "data behind the end of the CAB archive"},
      {"BEHIND.ZIP", kHeldNotFullyUnpacked, "data behind the end of the ZIP archive"},
      {"START.7Z", kHeldDoubtfulListing, "the listing came with a warning: the start header does not match its check value"},
      {"OUTER.ZIP", kHeldNotFullyUnpacked, "data behind the end of the 7Z archive in SUB/INNER.7Z"},
      {"OUTTAR.ZIP", kHeldNotFullyUnpacked, "a ZIP behind the TAR archive in NEST.TAR"},
      {"OUTGZ.ZIP", kHeldNotFullyUnpacked, "a ZIP behind compressed data that holds no archive in WORDS.GZ"},
      {"JUNKZIP.TAR", kHeldNotFullyUnpacked, "data behind the end of the TAR archive"},
  };
  for (const HeldCase& c : held) ExpectHeld(run, c);
  EXPECT_EQ(ListDir(tree.hold).size(), std::size(held));
  EXPECT_TRUE(ListDir(tree.files).empty());
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

// An archive behind data of no known format: the file takes the plain path
// (or, under an archive's extension, its engine reads from the start), the
// scan reads it as plain data, while 7z finds the archive further in and
// unpacks EICAR. Held as not fully unpacked, and so are a TGZ in front of a
// ZIP that is one by its end only and a 7z behind a gzipped text. Files that only look alike pass:
// programs, a self-extractor of ARJ, text, a document, noise.
TEST_F(ArchivesByContent, AnArchiveFurtherIntoAFileIsHeld) {
  std::string junk;
  for (unsigned i = 0, x = 12345; i < 372; ++i) junk += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  WriteHostFile(Work("GAME.COM"), kEicar);
  Shell("tar -czf E.TGZ GAME.COM && cp /bin/true TRUE.BIN");
  std::string tgz = ReadHostFile(Work("E.TGZ"));
  WriteFixtureArchive(Work("INNER.ZIP"), "zip", {{"GAME.COM", kEicar}});
  WriteFixtureArchive(Work("OUTER.ZIP"), "zip", {{"INNER.ZIP", ReadHostFile(Work("INNER.ZIP"))}});
  std::string zip = ReadHostFile(Work("OUTER.ZIP"));
  WriteHostFile(Receive("ETGZ.EXE"), junk + tgz);
  WriteHostFile(Receive("ENEST.DAT"), junk.substr(0, 153) + zip.substr(0, zip.find("PK\1\2")));
  WriteHostFile(Receive("EARJ.DAT"), junk.substr(0, 53) + ArjBytes({{"GAME.COM", kEicar}}));
  // An ARJ whose first mark is damaged, with a TGZ behind it.
  std::string arj = ArjBytes({{"README.TXT", "fine"}});
  arj[1] = '\xD6';
  WriteHostFile(Receive("ARJTGZ.DAT"), arj + tgz);
  WriteHostFile(Receive("JUNK.TGZ"), junk + tgz);
  // A self-extractor's shape, a ZIP by its end, with a TGZ in front: 7z
  // opens the TGZ, unzip the ZIP.
  WriteFixtureArchive(Work("CLEAN.ZIP"), "zip", {{"README.TXT", "fine"}});
  WriteHostFile(Receive("TGZZIP.EXE"), junk.substr(0, 100) + tgz + ReadHostFile(Work("CLEAN.ZIP")));
  // A gzipped text, which is no archive, and a 7z behind it, which 7z
  // opens; two gzipped texts one after the other are one text to gzip.
  Make7z(Work("E.7Z"), "GAME.COM", kEicar);
  Shell("echo some words | gzip > WORDS.GZ && cat WORDS.GZ E.7Z > '" + Receive("GZ7Z.DAT") + "' && cat WORDS.GZ WORDS.GZ > '" +
        Receive("TWICE.TXT") + "'");
  WriteHostFile(Receive("TRUETGZ.BIN"), ReadHostFile(Work("TRUE.BIN")) + tgz);
  std::string stub = "MZ" + std::string(510, '\0');
  WriteHostFile(Receive("TRUE.BIN"), ReadHostFile(Work("TRUE.BIN")));
  WriteHostFile(Receive("ARJSFX.EXE"), stub + ArjBytes({{"README.TXT", "fine"}}));
  WriteHostFile(Receive("PKSTUB.EXE"), stub + "PK\3\4 is not a header here" + junk);
  WriteHostFile(Receive("NOTES.TXT"), "A ZIP begins with PK\x03\x04: PK\3\4, and gzip with \x1F\x8B\x08\n");
  WriteHostFile(Receive("DOC.PDF"), "%PDF-1.4\n1 0 obj << /Filter /FlateDecode >> stream\n\x78\x9c" + junk +
                                        "\nendstream endobj\n%%EOF\n");
  WriteHostFile(Receive("NOISE.DAT"), junk + junk + junk);
  std::vector<std::pair<std::string, std::string>> held = {
      {"ETGZ.EXE", "TGZ) at byte 372"}, {"ENEST.DAT", "ZIP) at byte 153"}, {"EARJ.DAT", "ARJ) at byte 53"},
      {"ARJTGZ.DAT", "TGZ) at byte " + std::to_string(arj.size())},
      {"TRUETGZ.BIN", "TGZ) at byte " + std::to_string(ReadHostFile(Work("TRUE.BIN")).size())}};
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  std::string status = std::to_string(kHeldNotFullyUnpacked);
  for (const auto& [name, where] : held) {
    EXPECT_TRUE(LogHas(run, name + " FAILED virus scan!   ERROR: " + status)) << name << run.log;
    EXPECT_NE(run.screen.find("Archive refused, an archive (" + where + " of a file of no known format"), std::string::npos)
        << name << run.screen;
  }
  EXPECT_TRUE(LogHas(run, "--> Error in JUNK.TGZ!  ERROR: " + status)) << run.log;
  EXPECT_TRUE(LogHas(run, "--> Error in TGZZIP.EXE!  ERROR: " + status)) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, an archive (TGZ) at byte 100 in front of a ZIP"), std::string::npos)
      << run.screen;
  EXPECT_TRUE(LogHas(run, "GZ7Z.DAT FAILED virus scan!   ERROR: " + status)) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, an archive (7Z) at byte " + std::to_string(ReadHostFile(Work("WORDS.GZ")).size()) +
                            " behind compressed data that holds no archive"),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(ListDir(tree.hold),
            (Names{"ARJTGZ.DAT", "EARJ.DAT", "ENEST.DAT", "ETGZ.EXE", "GZ7Z.DAT", "JUNK.TGZ", "TGZZIP.EXE", "TRUETGZ.BIN"}));
  Names passed = {"ARJSFX.EXE", "DOC.PDF", "NOISE.DAT", "NOTES.TXT", "PKSTUB.EXE", "TRUE.BIN", "TWICE.TXT"};
  for (const std::string& name : passed) EXPECT_TRUE(LogHas(run, name + " passed VIRUS scan.")) << name << run.log;
  EXPECT_EQ(ListDir(tree.files), passed);
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

// gzip data whose check value does not match: gzip and unar write out what
// it gives, while the scan may give up on it, so it is held as doubtful
// before its engine (the TGZ one, by its content) runs; so is gzip data
// under gzip's first mark, which libarchive does not read. The same text
// whole is no archive and passes.
TEST_F(ArchivesByContent, DamagedGzipDataIsHeld) {
  WriteHostFile(Work("WORDS.TXT"), "some words\n" + std::string(kEicar) + "\n");
  Shell("echo some words | gzip > '" + Receive("WORDS.TXT") + "' && gzip -c WORDS.TXT > DAMAGED.GZ");
  std::string damaged = ReadHostFile(Work("DAMAGED.GZ"));
  damaged[damaged.size() - 8] = static_cast<char>(damaged[damaged.size() - 8] ^ 0x55);
  WriteHostFile(Receive("DAMAGED.TXT"), damaged);
  // gzip's first mark, which gzip and unar still read and the scan does not.
  std::string firstMark = ReadHostFile(Work("DAMAGED.GZ"));
  firstMark[1] = '\x9E';
  WriteHostFile(Receive("MARK.DAT"), firstMark);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "--> Error in DAMAGED.TXT!  ERROR: " + std::to_string(kHeldDoubtfulListing))) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, the listing came with a warning: the compressed data is damaged"),
            std::string::npos)
      << run.screen;
  EXPECT_TRUE(LogHas(run, "--> Error in MARK.DAT!  ERROR: " + std::to_string(kHeldDoubtfulListing))) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"DAMAGED.TXT", "MARK.DAT"}));
  EXPECT_TRUE(LogHas(run, "WORDS.TXT passed VIRUS scan.")) << run.log;
  EXPECT_EQ(ListDir(tree.files), Names{"WORDS.TXT"});
  ExpectOrdinaryUploadsChecked("NEXT");
}

// compress, zstd and lzma data, which 7z (and unar, for compress and lzma) unpack by their
// content while the scan reads them as plain data: held as an archive at
// byte 0 of a file of no known format, on the plain path and under an
// extension with an engine alike.
TEST_F(ArchivesByContent, CompressedDataTheScanDoesNotReadIsHeld) {
  WriteHostFile(Work("GAME.COM"), kEicar);
  Shell("bsdtar -cZf '" + Receive("EZ.DAT") + "' GAME.COM && bsdtar --zstd -cf '" + Receive("EZST.DAT") +
        "' GAME.COM && bsdtar -cZf '" + Receive("EZ.TAR") + "' GAME.COM && bsdtar --lzma -cf '" + Receive("ELZMA.DAT") +
        "' GAME.COM");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  std::string status = std::to_string(kHeldNotFullyUnpacked);
  EXPECT_TRUE(LogHas(run, "EZ.DAT FAILED virus scan!   ERROR: " + status)) << run.log;
  EXPECT_TRUE(LogHas(run, "EZST.DAT FAILED virus scan!   ERROR: " + status)) << run.log;
  EXPECT_TRUE(LogHas(run, "--> Error in EZ.TAR!  ERROR: " + status)) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, an archive (ZST) at byte 0 of a file of no known format"), std::string::npos)
      << run.screen;
  EXPECT_TRUE(LogHas(run, "ELZMA.DAT FAILED virus scan!   ERROR: " + status)) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"ELZMA.DAT", "EZ.DAT", "EZ.TAR", "EZST.DAT"}));
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsChecked("NEXT");
}

// What the scanner cannot read is held as unchecked, under any name and at
// any depth: on the archive path in the engine-error line, on the plain
// path (no engine either way) in the scan-failed line.
TEST_F(ArchivesByContent, EncryptedContentIsHeldAsUnchecked) {
  Make7z(Receive("LOCKED.DAT"), "GAME.COM", kEicar, "-pSECRET");
  Make7z(Receive("HIDDEN.DAT"), "GAME.COM", kEicar, "-pSECRET -mhe=on");
  WriteHostFile(Work("GAME.COM"), kEicar);
  Shell("zip -q -P secret CRYPT.ZIP GAME.COM && cp CRYPT.ZIP '" + Receive("CRYPT.EXE") + "'");
  Shell("arj a -gsecret LOCKED.ARJ GAME.COM && cp LOCKED.ARJ '" + Receive("GARBLED.DAT") + "'");
  WriteFixtureArchive(Receive("INNER.ZIP"), "zip", {{"README.TXT", "fine"}, {"CRYPT.ZIP", ReadHostFile(Work("CRYPT.ZIP"))}});
  std::string masked = RawZipBytes({{"GAME.COM", kEicar, "", 0x2000, 0}});
  WriteFixtureArchive(Receive("MASKED.ZIP"), "zip", {{"README.TXT", "fine"}, {"SUB/INNER.ZIP", masked}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  std::string unchecked = std::to_string(kHeldEncrypted);
  for (const char* name : {"LOCKED.DAT", "HIDDEN.DAT", "CRYPT.EXE", "INNER.ZIP", "MASKED.ZIP", "GARBLED.DAT"}) {
    EXPECT_TRUE(LogHas(run, "--> Error in " + std::string(name) + "!  ERROR: " + unchecked)) << name << run.log;
    EXPECT_TRUE(HostExists(tree.hold + "/" + name)) << name;
  }
  EXPECT_NE(run.screen.find("Archive refused, encrypted member: GAME.COM in CRYPT.ZIP"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Archive refused, encrypted headers"), std::string::npos) << run.screen;
  EXPECT_TRUE(ListDir(tree.files).empty());

  DropEngine("7Z");
  Make7z(Receive("AGAIN.DAT"), "GAME.COM", kEicar, "-pSECRET");
  run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_TRUE(LogHas(run, "AGAIN.DAT FAILED virus scan!   ERROR: " + unchecked)) << run.log;
  EXPECT_NE(run.caller.find("    Scanning AGAIN.DAT for virus, please wait..."), std::string::npos) << run.caller;
  EXPECT_TRUE(HostExists(tree.hold + "/AGAIN.DAT"));
  ExpectOrdinaryUploadsChecked("NEXT");
}

// Archives in archives are listed by the same rules down to
// MERVO_MAX_NESTING levels (8 unless set, the upload being the first); one
// level more is held.
TEST_F(ArchivesByContent, NestedArchivesAreListedDownToTheNestingLimit) {
  Nest(Receive("EIGHT.ZIP"), 8, "fine");
  Nest(Receive("NINE.ZIP"), 9, "fine");
  WriteFixtureArchive(Work("TWICE.ZIP"), "zip", {{"GAME.COM", kEicar}, {"game.com", "harmless"}});
  WriteFixtureArchive(Receive("OUTER.ZIP"), "zip", {{"README.TXT", "fine"}, {"TWICE.ZIP", ReadHostFile(Work("TWICE.ZIP"))}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "EIGHT.ZIP passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(LogHas(run, "--> Error in NINE.ZIP!  ERROR: " + std::to_string(kHeldNestedTooDeep))) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, archives nested deeper than MERVO_MAX_NESTING allows, at: L0.ZIP in L1.ZIP"),
            std::string::npos) << run.screen;
  EXPECT_TRUE(LogHas(run, "--> Error in OUTER.ZIP!  ERROR: " + std::to_string(kHeldDuplicateMember))) << run.log;
  EXPECT_NE(run.screen.find("Archive refused, member named twice: game.com in TWICE.ZIP"), std::string::npos) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"NINE.ZIP", "OUTER.ZIP"}));

  Nest(Receive("TWO.ZIP"), 2, "fine");
  Nest(Receive("THREE.ZIP"), 3, kEicar);
  RunOptions two = WithEnv("MERVO_MAX_NESTING", "2");
  run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, two);
  EXPECT_TRUE(LogHas(run, "TWO.ZIP passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(LogHas(run, "--> Error in THREE.ZIP!  ERROR: " + std::to_string(kHeldNestedTooDeep))) << run.log;
  ExpectOrdinaryUploadsChecked("NEXT", two);
}

// ARJ, ARC and ZOO are listed by the checker's own readers: a member stored
// as it is lies in the upload as it is, and is looked into like a member
// libarchive read. A packed one is not (no decompressor of these formats
// is at hand): its engine unpacks it and the scanner judges what it holds.
TEST_F(ArchivesByContent, StoredMembersOfArjArcAndZooAreLookedInto) {
  // A TAR: a ZIP stored in them would be found by its end record already.
  WriteFixtureArchive(Work("TWICE.TAR"), "tar", {{"GAME.COM", kEicar}, {"game.com", "harmless"}});
  WriteFixtureArchive(Work("CLEAN.ZIP"), "zip", {{"README.TXT", "fine"}});
  std::string twice = ReadHostFile(Work("TWICE.TAR"));
  Shell("arj a -m0 STORED.ARJ TWICE.TAR && arj a -m1 PACKED.ARJ TWICE.TAR && arj a -m0 GOOD.ARJ CLEAN.ZIP");
  Shell("cp STORED.ARJ PACKED.ARJ GOOD.ARJ '" + tree.receive + "'");
  WriteHostFile(Receive("STORED.ARC"), ArcBytes({{"README.TXT", "fine"}, {"TWICE.TAR", twice}}));
  WriteHostFile(Receive("STORED.ZOO"), ZooBytes({{"README.TXT", "fine"}, {"SUB/TWICE.TAR", twice}}));
  WriteHostFile(Receive("GOOD.ARC"), ArcBytes({{"CLEAN.ZIP", ReadHostFile(Work("CLEAN.ZIP"))}}));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  for (const char* name : {"STORED.ARJ", "STORED.ARC", "STORED.ZOO"}) {
    EXPECT_TRUE(LogHas(run, std::string("--> Error in ") + name + "!  ERROR: " + std::to_string(kHeldDuplicateMember)))
        << name << run.log;
  }
  EXPECT_NE(run.screen.find("Archive refused, member named twice: game.com in TWICE.TAR\n"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Archive refused, member named twice: game.com in SUB/TWICE.TAR\n"), std::string::npos)
      << run.screen;
  EXPECT_TRUE(LogHas(run, "PACKED.ARJ FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"PACKED.ARJ", "STORED.ARC", "STORED.ARJ", "STORED.ZOO"}));
  EXPECT_EQ(ListDir(tree.files), (Names{"GOOD.ARC", "GOOD.ARJ"}));
  ExpectOrdinaryUploadsChecked("NEXT");
}

// Clean archives of every format the tools here make (and LZH, CAB, ARC
// and ZOO, written byte by byte) pass, by their own extension and by another,
// and with padding behind their end: the new rules hold none of them.
TEST_F(ArchivesByContent, CleanArchivesOfEveryFormatPass) {
  std::filesystem::create_directories(Work("src/DOCS"));
  WriteHostFile(Work("src/README.TXT"), "fine\n");
  WriteHostFile(Work("src/DOCS/GUIDE.TXT"), "more\n");
  Shell("cd src && zip -qr ../C.ZIP README.TXT DOCS && 7z a -bd ../C.7Z README.TXT DOCS && tar -cf ../C.TAR README.TXT DOCS && "
        "tar -czf ../C.TGZ README.TXT DOCS && arj a -r ../C.ARJ README.TXT DOCS/GUIDE.TXT && "
        "bsdtar --format iso9660 -cf ../C.ISO README.TXT DOCS");
  WriteFixtureArchive(Work("NESTED.ZIP"), "zip", {{"README.TXT", "fine"}, {"INNER/C.ZIP", ReadHostFile(Work("C.ZIP"))},
                                                   {"C.TGZ", ReadHostFile(Work("C.TGZ"))}, {"C.7Z", ReadHostFile(Work("C.7Z"))}});
  Shell("cp C.ZIP C.7Z C.TAR C.TGZ C.ARJ C.ISO NESTED.ZIP '" + tree.receive + "' && cp C.7Z '" + Receive("SEVEN.BIN") + "'");
  WriteLzhArchive(Receive("C.LZH"), {{"README.TXT", "fine\n"}, {"DOCS\\GUIDE.TXT", "more\n"}});
  WriteHostFile(Receive("C.CAB"), CabBytes({{"README.TXT", "fine\n"}, {"DOCS\\GUIDE.TXT", "more\n"}}));
  WriteHostFile(Receive("C.ARC"), ArcBytes({{"README.TXT", "fine\n"}, {"GUIDE.TXT", "more\n"}}));
  WriteHostFile(Receive("C.ZOO"), ZooBytes({{"README.TXT", "fine\n"}, {"DOCS/GUIDE.TXT", "more\n"}}));
  Shell("echo some words | gzip > '" + Receive("WORDS.GZ") + "' && cat /bin/true C.ZIP > '" + Receive("SFX.EXE") + "' && zip -qA '" + Receive("SFX.EXE") + "'");
  // Padding behind an archive's end, as a sector-sized write or a transfer
  // protocol that sends whole blocks leaves it.
  WriteHostFile(Receive("PADDED.7Z"), ReadHostFile(Work("C.7Z")) + std::string(512, '\0'));
  WriteHostFile(Receive("PADDED.CAB"), CabBytes({{"README.TXT", "fine\n"}}) + std::string(100, '\x1A'));
  WriteHostFile(Receive("PADDED.ZIP"), ReadHostFile(Work("C.ZIP")) + std::string(127, '\x1A'));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  Names passed = {"C.7Z",  "C.ARC", "C.ARJ", "C.CAB",      "C.ISO",     "C.LZH",      "C.TAR",      "C.TGZ",
                  "C.ZIP", "C.ZOO", "NESTED.ZIP", "PADDED.7Z", "PADDED.CAB", "PADDED.ZIP", "SEVEN.BIN", "SFX.EXE",
                  "WORDS.GZ"};
  for (const std::string& name : passed) EXPECT_TRUE(LogHas(run, name + " passed VIRUS scan.")) << name << run.log << run.screen;
  EXPECT_TRUE(LogHas(run, "SFX.EXE passed ZIP test.")) << run.log;
  EXPECT_EQ(ListDir(tree.files), passed);
  EXPECT_TRUE(ListDir(tree.hold).empty());
}

// ACE is listed from its own blocks before unace runs: a member unace
// would write twice over itself, a password, a broken block and a path too
// deep are held; clean and infected ones go to unace and the scanner.
TEST_F(ArchivesByContent, AceIsListedBeforeItsEngineRuns) {
  using host_test::AceBytes;
  DropEngine("ISO");  // for a slot
  AddEngine("ACE", "/usr/bin/unace x -y %F");
  WriteHostFile(Receive("TWICE.ACE"), AceBytes({{"GAME.COM", kEicar}, {"GAME.COM", "harmless"}}));
  WriteHostFile(Receive("LOCKED.ACE"), AceBytes({{"GAME.COM", "garbled", 0x4001}}));
  std::string broken = AceBytes({{"README.TXT", "fine"}});
  broken[broken.find("README")] = 'X';  // its block's check value no longer matches
  WriteHostFile(Receive("BROKEN.ACE"), broken);
  std::string deep;
  for (int i = 0; i < 13; ++i) deep += "D" + std::to_string(i) + "\\";
  WriteHostFile(Receive("DEEP.ACE"), AceBytes({{deep + "GAME.COM", kEicar}}));
  WriteHostFile(Receive("CLEAN.ACE"), AceBytes({{"README.TXT", "fine"}, {"DOCS", "", 0x0001, 0x10}, {"DOCS\\GUIDE.TXT", "more"}}));
  WriteHostFile(Receive("SICK.ACE"), AceBytes({{"README.TXT", "fine"}, {"GAME.COM", kEicar}}));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  for (const HeldCase& c : std::vector<HeldCase>{
           {"TWICE.ACE", kHeldDuplicateMember, "member named twice: GAME.COM"},
           {"LOCKED.ACE", kHeldEncrypted, "encrypted member: GAME.COM"},
           {"BROKEN.ACE", kHeldDoubtfulListing, "the listing came with a warning: an ACE header cannot be read"},
           {"DEEP.ACE", kHeldTooDeep, "a path deeper than MERVO_MAX_DEPTH allows: D0/"},
       }) {
    ExpectHeld(run, c);
  }
  EXPECT_TRUE(LogHas(run, "CLEAN.ACE passed ACE test.")) << run.log;
  EXPECT_TRUE(LogHas(run, "CLEAN.ACE passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(LogHas(run, "SICK.ACE FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_EQ(ListDir(tree.files), (Names{"CLEAN.ACE"}));
  ExpectOrdinaryUploadsChecked("NEXT");
}

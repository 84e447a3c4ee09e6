/*
 * Checks the rules by which an archive's listing passes or is held. The InspectMembers tests build
 * listings in memory through File, Dir and Listing, then compare the status, where 0 means passed,
 * and in places the reason shown to the user. The parsers of paths and limits are tested apart
 * from that, on tables of text where std::nullopt stands for refused. One test goes the whole way,
 * from a ZIP made by the zip program through InspectArchive to the files it hands on.
 */
#include "checker/archive_inspection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/scratch_dir.h"

namespace {

using host::ArchiveListing;
using host::ArchiveMember;
using host::ListingOutcome;
using Kind = host::MemberKind;

// One byte by default, so that cases about names or counts stay far below the byte limit.
ArchiveMember File(const char* path, std::uint64_t size = 1) { return {path, Kind::File, size}; }
// A directory states no size, yet it counts towards the limit on members.
ArchiveMember Dir(const char* path) { return {path, Kind::Directory, std::nullopt}; }

// A doubtful listing gets a complaint to go with its outcome; no test here compares that text.
ArchiveListing Listing(std::vector<ArchiveMember> members, ListingOutcome outcome = ListingOutcome::Complete) {
  ArchiveListing listing;
  listing.format = host::ArchiveFormat::Zip;
  listing.outcome = outcome;
  listing.members = std::move(members);
  if (outcome == ListingOutcome::Doubtful) listing.complaint = "Inconsistent CRC32 values";
  return listing;
}

}  // namespace

// Both slashes separate parts, empty and "." parts drop out, and letters become capitals, so
// "sub//x/./y" gives SUB/X/Y. A ".." part is refused even where the path would stay inside, as in
// sub\..\x, but dots within a name are kept. "./" gives an empty path, which differs from
// std::nullopt: it stays in the tree but names nothing in it.
TEST(UnpackedPath, IsTheDosDisksPathOrNothingWhenItLeavesTheTree) {
  struct Case {
    const char* member;
    std::optional<std::string> path;
  } cases[] = {
      {"game.com", "GAME.COM"},        {"./Game.Com", "GAME.COM"},      {"sub//x/./y", "SUB/X/Y"},
      {"sub\\x.txt", "SUB/X.TXT"},     {"dir/", "DIR"},                 {"./", ""},
      {"a..b/c..", "A..B/C.."},        {"/etc/passwd", std::nullopt},   {"\\AUTOEXEC.BAT", std::nullopt},
      {"C:AUTOEXEC.BAT", std::nullopt}, {"../x", std::nullopt},         {"sub/../../x", std::nullopt},
      {"sub\\..\\x", std::nullopt},    {"..", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UnpackedPath(c.member), c.path) << c.member;
}

// Names are compared as the paths they unpack to, so "./SUB/A" and "sub\a" are twins. A path also
// makes directories of the parts above it: after SUB/DEEP/A a file "sub" clashes, and so it does
// in the reverse order. Directories may repeat, stated or implied. In the symbolic link case a
// file of the same name follows, and the link's status must win over the duplicate's.
TEST(InspectMembers, EachRuleHoldsWithItsOwnStatus) {
  // At most 4 members, 100 bytes, 3 directories above a file and 8 levels of nesting, small enough
  // for a case to sit on a limit or one past it.
  UnpackLimits limits{4, 100, 3, 8};
  // The sizes that wrap around add up to 1 in 64 bits, which a plain sum would pass as below 100.
  // For depth the directories above a file count: 1/2/3/A has three and passes, 1/2/3/4/A has four
  // and is held, while a directory without files passes at five.
  struct Case {
    const char* what;
    ArchiveListing listing;
    int status;
  } cases[] = {
      {"plain files and directories", Listing({Dir("SUB/"), File("SUB/A"), File("B"), Dir("SUB")}), 0},
      {"a directory named twice", Listing({Dir("D/"), Dir("./d"), File("D/X")}), 0},
      {"a file named twice", Listing({File("GAME.COM"), File("GAME.COM")}), kHeldDuplicateMember},
      {"case twins", Listing({File("GAME.COM"), File("game.com")}), kHeldDuplicateMember},
      {"twins through ./ and \\", Listing({File("./SUB/A"), File("sub\\a")}), kHeldDuplicateMember},
      {"a symbolic link", Listing({{"GAME.COM", Kind::SymbolicLink, 0}, File("GAME.COM")}), kHeldLinkMember},
      {"a hard link", Listing({File("A"), {"B", Kind::HardLink, 0}}), kHeldLinkMember},
      {"a device", Listing({{"NUL", Kind::Special, std::nullopt}}), kHeldSpecialMember},
      {"an absolute path", Listing({File("/tmp/x")}), kHeldUnsafePath},
      {"a .. part", Listing({File("a/../../x")}), kHeldUnsafePath},
      {"a file with no name", Listing({File("./")}), kHeldUnsafePath},
      {"members up to the limit", Listing({Dir("D/"), File("A"), File("B"), File("C")}), 0},
      {"one member too many", Listing({Dir("D/"), File("A"), File("B"), File("C"), Dir("E/")}), kHeldTooManyEntries},
      {"bytes up to the limit", Listing({File("A", 60), File("B", 40)}), 0},
      {"one byte too many", Listing({File("A", 60), File("B", 41)}), kHeldTooLarge},
      {"sizes that wrap around", Listing({File("A", ~std::uint64_t{0}), File("B", 2)}), kHeldTooLarge},
      {"files of no stated size", Listing({{"A", Kind::File, std::nullopt}}), 0},
      {"a listing with a warning", Listing({File("A")}, ListingOutcome::Doubtful), kHeldDoubtfulListing},
      {"no archive libarchive knows", Listing({}, ListingOutcome::NotListed), 0},
      {"a file and a directory of one name", Listing({File("GAME"), Dir("game/")}), kHeldDuplicateMember},
      {"a file above another file", Listing({File("SUB/A"), File("sub")}), kHeldDuplicateMember},
      {"a directory implied twice", Listing({File("SUB/A"), Dir("SUB/"), File("SUB/B")}), 0},
      {"a file above a directory noted already", Listing({File("SUB/DEEP/A"), File("SUB/DEEP/B"), File("sub")}),
       kHeldDuplicateMember},
      {"a file, then a member two levels below it", Listing({File("sub"), File("SUB/DEEP/A")}), kHeldDuplicateMember},
      {"a file, then a directory two levels below it", Listing({File("sub"), Dir("SUB/DEEP/")}), kHeldDuplicateMember},
      {"siblings deep down", Listing({File("SUB/DEEP/A"), Dir("SUB/deep/"), File("SUB/DEEP/B"), File("SUB/C")}), 0},
      {"the test directory's marker", Listing({File("./.MERVOCK-test")}), kHeldUnsafePath},
      {"the marker's name further down", Listing({File("SUB/.mervock-test")}), 0},
      {"an encrypted member", Listing({File("A"), {"B", Kind::File, 1, true}}), kHeldEncrypted},
      {"a path at the depth limit", Listing({File("1/2/3/A")}), 0},
      {"a path one deeper", Listing({File("1/2/3/4/A")}), kHeldTooDeep},
      {"a directory at any depth", Listing({Dir("1/2/3/4/5/")}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(InspectMembers(c.listing, limits).Status, c.status) << c.what;
}

// Nested listings meet the same rules, and the limits count every level
// together; encrypted headers hold before a doubtful listing does.
TEST(InspectMembers, NestedListingsMeetTheSameRulesWithLimitsSummed) {
  UnpackLimits limits{4, 100, 12, 8};
  // The member path ties a nested listing to the member it was read from, and is the name given
  // after "in" in a reason.
  auto nested = [](const char* member, ArchiveListing listing) {
    listing.memberPath = member;
    return listing;
  };
  ArchiveListing twice = Listing({File("OUTER.TXT"), File("INNER.ZIP")});
  twice.nested.push_back(nested("INNER.ZIP", Listing({File("GAME.COM"), File("game.com")})));
  Inspection held = InspectMembers(twice, limits);
  EXPECT_EQ(held.Status, kHeldDuplicateMember);
  EXPECT_EQ(held.Reason, "member named twice: game.com in INNER.ZIP");
  // Three members outside and two inside make five, over the limit of 4 that neither listing
  // exceeds alone. INNER.ZIP itself is one of the five.
  ArchiveListing many = Listing({File("A"), File("B"), File("INNER.ZIP")});
  many.nested.push_back(nested("INNER.ZIP", Listing({File("C"), File("D")})));
  EXPECT_EQ(InspectMembers(many, limits).Status, kHeldTooManyEntries);
  ArchiveListing deep = Listing({File("INNER.ZIP")});
  // The outcome alone marks the place where listing stopped. These three levels are well within
  // the nesting limit of 8, so the status must come from the outcome and not from a count made
  // here.
  ArchiveListing tooDeep;
  tooDeep.outcome = ListingOutcome::TooDeep;
  deep.nested.push_back(nested("INNER.ZIP", Listing({File("DEEPER.ZIP")})));
  deep.nested[0].nested.push_back(nested("DEEPER.ZIP", tooDeep));
  held = InspectMembers(deep, limits);
  EXPECT_EQ(held.Status, kHeldNestedTooDeep);
  EXPECT_EQ(held.Reason, "archives nested deeper than MERVO_MAX_NESTING allows, at: DEEPER.ZIP in INNER.ZIP");
  ArchiveListing hidden = Listing({}, ListingOutcome::Doubtful);
  hidden.encrypted = true;
  EXPECT_EQ(InspectMembers(hidden, limits).Status, kHeldEncrypted);
}

TEST(InspectMembers, NoLimitMeansNoneAndTheReasonNamesTheMemberHarmlessly) {
  // The sizes add up to 2^64 - 1, the largest sum that does not wrap, and a limit of 0 must still
  // let it pass.
  ArchiveListing big = Listing({File("A", ~std::uint64_t{0} / 2), File("B", ~std::uint64_t{0} / 2), File("C")});
  EXPECT_EQ(InspectMembers(big, UnpackLimits{0, 0, 12, 8}).Status, 0);
  // The reason names the second twin as it was spelled, with the escape byte turned into "?", so
  // that a member's name cannot send control sequences to the screen.
  Inspection held = InspectMembers(Listing({File("\x1b[2J" "A"), File("\x1b[2j" "a")}), UnpackLimits{});
  EXPECT_EQ(held.Status, kHeldDuplicateMember);
  EXPECT_EQ(held.Reason, "member named twice: ?[2ja");
  // The literal is split because "\x9b2" would be read as one longer hex escape. The byte 0x9b,
  // the carriage return and the line feed each become "?".
  held = InspectMembers(Listing({{"\x9b" "2J\r     FOUND\n", Kind::SymbolicLink, 0}}), UnpackLimits{});
  EXPECT_EQ(held.Reason, "link member: ?2J?     FOUND?");
}

// A number too large for 64 bits becomes the largest value instead of wrapping to a small one:
// 17179869184G is 2^34 times 2^30, or 2^64, which would wrap to 0 and mean no limit.
TEST(UnpackLimitsText, SizesTakeKMGAndAnythingElseIsRefused) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"0", 0}, {"1000", 1000}, {"512K", 512 * 1024}, {"3m", 3 << 20}, {"1G", 1 << 30},
      {"16777215G", std::uint64_t{16777215} << 30}, {"", std::nullopt}, {"K", std::nullopt},
      {"-1", std::nullopt}, {"+5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt},
      {"1.5G", std::nullopt}, {"1GB", std::nullopt}, {"1T", std::nullopt},
      {"17179869184G", ~std::uint64_t{0}}, {"99999999999999999999", ~std::uint64_t{0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeLimitOfText(c.text), c.bytes) << c.text;
  EXPECT_EQ(EntryLimitOfText("10000"), 10000U);
  // Unlike a size, a count of entries takes no K, M or G.
  for (const char* text : {"", "10K", "-1", "1e4"}) EXPECT_EQ(EntryLimitOfText(text), std::nullopt) << text;
}

// The files the check of an engine's work looks for: the archive's own file
// members as listed, without its directories.
TEST(InspectArchive, HandsOnTheListedFileMembers) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch / "src/sub");
  std::FILE* out = std::fopen((scratch / "src/sub/a.txt").c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("12345", out);
  // Closing writes out the buffered text; zip would otherwise find an empty file and the size of 5
  // below would fail.
  std::fclose(out);
  // With -r zip also stores an entry for the directory sub/, which must not appear among the
  // files.
  ASSERT_EQ(std::system(("cd '" + scratch / "src" + "' && zip -qr ../t.zip sub").c_str()), 0);
  Inspection inspection = InspectArchive(scratch / "t.zip", UnpackLimits{});
  EXPECT_EQ(inspection.Status, 0) << inspection.Reason;
  ASSERT_EQ(inspection.Files.size(), 1U);
  // The path is handed on as listed, not in the capitals that UnpackedPath gives.
  EXPECT_EQ(inspection.Files[0].path, "sub/a.txt");
  EXPECT_EQ(inspection.Files[0].size, std::optional<std::uint64_t>(5));
}

// Zero is refused here, "00" included, whereas a size of 0 is accepted and means no limit.
TEST(UnpackLimitsText, LevelsAreWholeNumbersFromOne) {
  EXPECT_EQ(LevelLimitOfText("1"), 1U);
  EXPECT_EQ(LevelLimitOfText("12"), 12U);
  for (const char* text : {"0", "00", "", "-1", "+3", "3 ", "1K", "2.5"}) {
    EXPECT_EQ(LevelLimitOfText(text), std::nullopt) << text;
  }
  UnpackLimits defaults;
  EXPECT_EQ(defaults.MaxDepth, 12U);
  EXPECT_EQ(defaults.MaxNesting, 8U);
}

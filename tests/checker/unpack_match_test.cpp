#include "checker/unpack_match.h"

#include <gtest/gtest.h>

namespace {

using host::ArchiveMember;
using Files = std::vector<dos::UnpackedFile>;
using Listed = std::vector<ArchiveMember>;

ArchiveMember Member(const char* path, std::optional<std::uint64_t> size) {
  return {path, host::MemberKind::File, size};
}

}  // namespace

// Members are found under their paths as a DOS disk compares them; those the
// engine renamed are made up for by other files, count and bytes; what is
// missing is named.
TEST(MissingFromTree, EveryListedFileMustBeThereWithItsSize) {
  struct Case {
    const char* what;
    Listed listed;
    Files unpacked;
    std::string missing;
  } cases[] = {
      {"all there, case and separators aside", {Member("Sub\\Game.com", 68), Member("./README", 0)},
       {{"README", 0}, {"SUB/GAME.COM", 68}, {"EXTRA.LOG", 5}}, ""},
      {"a size the archive does not state", {Member("A.TXT", std::nullopt)}, {{"A.TXT", 9}}, ""},
      {"renamed by the engine", {Member("\x81" "BER.TXT", 4), Member("X.TXT", 1)},
       {{"X.TXT", 1}, {"\xc3\xbc" "BER.TXT", 4}}, ""},
      {"all in a directory of the engine's own", {Member("A", 1), Member("B/C", 2)},
       {{"ARCHIVE/A", 1}, {"ARCHIVE/B/C", 2}}, ""},
      {"nothing unpacked", {Member("GAME.COM", 68)}, {}, "GAME.COM is missing"},
      {"one of two", {Member("A.TXT", 1), Member("GAME.COM", 68)}, {{"A.TXT", 1}}, "GAME.COM is missing"},
      {"cut short", {Member("GAME.COM", 68)}, {{"GAME.COM", 10}}, "GAME.COM has 10 bytes instead of 68"},
      {"renamed, but fewer bytes", {Member("\x81.TXT", 68)}, {{"OTHER", 3}}, "fewer bytes than listed"},
      {"one file for two listed names", {Member("a.txt", 1), Member("b.txt", 1)}, {{"A.TXT", 1}},
       "b.txt is missing"},
      {"a name with control bytes", {Member("\x1b[2JX", 1)}, {}, "?[2JX is missing"},
  };
  for (const Case& c : cases) EXPECT_EQ(MissingFromTree(c.listed, c.unpacked), c.missing) << c.what;
}

// A stated size that no file could have does not wrap the sum around.
TEST(MissingFromTree, HugeStatedSizesDoNotWrapAround) {
  Listed listed = {Member("\x81" "A", UINT64_MAX), Member("\x81" "B", 2)};
  EXPECT_EQ(MissingFromTree(listed, {{"X", 1}, {"Y", 1}}), "fewer bytes than listed");
}

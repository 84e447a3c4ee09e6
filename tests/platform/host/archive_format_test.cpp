/*
 * Checks that an archive's format is recognised from its bytes. One test has real tools pack a
 * small text file and examines the resulting files whole; the other feeds handmade heads, along
 * with text, programs and near misses that must come out as None. Both compare against tables of
 * expected formats. The tools have to be installed, as a failing command ends the first test.
 */
#include "platform/host/archive_format.h"

#include <cstdlib>

#include "tests/platform/host/host_test_util.h"

namespace {

using host::ArchiveFormat;

// True only when the command exits with 0, so a chain joined by && fails at its first failing
// tool. The parentheses make the redirection cover the whole chain, and the single quotes let
// `dir` contain spaces but no single quote.
bool Shell(const std::string& dir, const std::string& command) {
  return std::system(("cd '" + dir + "' && (" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

ArchiveFormat FormatOfFile(const std::string& path) { return host::FormatOf(host::FileBytes(path)); }

// Fills up with zero bytes and never cuts: the 7 bytes of the LZH head grow to 22, while a string
// already longer than `size` is kept whole.
std::string Padded(std::string bytes, std::size_t size) {
  bytes.resize(std::max(bytes.size(), size), '\0');
  return bytes;
}

}  // namespace

// Archives as the real tools write them, whatever their names say.
TEST(FormatOf, ArchivesMadeByTheToolsAreKnownByTheirContent) {
  ScratchDir scratch;
  host_test::WriteText(scratch / "a.txt", "some text\n");
  ASSERT_TRUE(Shell(scratch.path(), "zip -q zip.dat a.txt && 7z a -bd 7z.dat a.txt && arj a arj.dat a.txt"));
  // The v7 form lacks the "ustar" mark of the other two, so it has to be known by something else.
  // The compressed ones count as their outer layer: tgz.dat is expected as Gzip, not Tar.
  ASSERT_TRUE(Shell(scratch.path(), "tar --format=ustar -cf ustar.dat a.txt && tar --format=gnu -cf gnu.dat a.txt && "
                                    "tar --format=v7 -cf v7.dat a.txt && tar -czf tgz.dat a.txt && tar -cjf tbz.dat a.txt && "
                                    "tar -cJf txz.dat a.txt"));
  ASSERT_TRUE(Shell(scratch.path(), "bsdtar --format iso9660 -cf iso.dat a.txt && bsdtar --format cpio -cf cpio.dat a.txt && "
                                    "bsdtar --format newc -cf newc.dat a.txt && bsdtar --format ar -cf ar.dat a.txt && "
                                    "bsdtar --format xar -cf xar.dat a.txt"));
  // With a program in front, the offsets stored in the ZIP fall short by the program's length. zip
  // -A corrects them in the copy, so both the uncorrected and the corrected form are tried.
  ASSERT_TRUE(Shell(scratch.path(), "cat /bin/true zip.dat > sfx.exe && cp sfx.exe sfxa.exe && zip -qA sfxa.exe"));
  // A self-extractor no longer than the sniffed head: its end record is
  // found in the head already read.
  ASSERT_TRUE(Shell(scratch.path(), "head -c 300 /bin/true > small.exe && cat zip.dat >> small.exe"));
  struct Case {
    const char* name;
    ArchiveFormat format;
  } cases[] = {
      {"zip.dat", ArchiveFormat::Zip},     {"7z.dat", ArchiveFormat::SevenZip}, {"arj.dat", ArchiveFormat::Arj},
      {"ustar.dat", ArchiveFormat::Tar},   {"gnu.dat", ArchiveFormat::Tar},     {"v7.dat", ArchiveFormat::Tar},
      {"tgz.dat", ArchiveFormat::Gzip},    {"tbz.dat", ArchiveFormat::Bzip2},   {"txz.dat", ArchiveFormat::Xz},
      {"iso.dat", ArchiveFormat::Iso},     {"cpio.dat", ArchiveFormat::Cpio},   {"newc.dat", ArchiveFormat::Cpio},
      {"ar.dat", ArchiveFormat::Ar},       {"xar.dat", ArchiveFormat::Xar},     {"sfx.exe", ArchiveFormat::Zip},
      {"sfxa.exe", ArchiveFormat::Zip},    {"small.exe", ArchiveFormat::Zip},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatOfFile(scratch / c.name), c.format) << c.name;
}

// Formats no tool here writes, by the first bytes their archivers write;
// and what is no archive, programs that carry a ZIP's signatures among
// them.
TEST(FormatOfHead, TheSignatureTableKnowsEachFormatAndNothingElse) {
  using namespace std::string_literals;
  // The method mark starts at offset 2 here; the same mark at offset 0 is among the cases that
  // must give None.
  std::string lzh = Padded("\x22\x10-lh5-"s, 22);
  // The s suffix keeps embedded zero bytes. Without it a literal would end at its first zero, and
  // the ACE head below, which begins with one, would be empty.
  std::string arc = Padded("\x1A\x08GAME.COM\0"s, 29);
  std::string zoo = Padded("ZOO 2.10 Archive.\x1A\0\0\xDC\xA7\xC4\xFD"s, 64);
  struct Case {
    const char* what;
    std::string head;
    ArchiveFormat format;
  } cases[] = {
      {"RAR 4", Padded("Rar!\x1A\x07\x00"s, 20), ArchiveFormat::Rar},
      {"RAR 5", Padded("Rar!\x1A\x07\x01\x00"s, 20), ArchiveFormat::Rar},
      {"LZH", lzh, ArchiveFormat::Lzh},
      {"ARC", arc, ArchiveFormat::Arc},
      {"ZOO", zoo, ArchiveFormat::Zoo},
      {"CAB", Padded("MSCF\0\0\0\0"s, 40), ArchiveFormat::Cab},
      {"ACE", Padded("\0\0\0\0\0\0\0**ACE**"s, 40), ArchiveFormat::Ace},
      {"an empty ZIP", Padded("PK\5\6"s, 22), ArchiveFormat::Zip},
      {"text", "just some words\n", ArchiveFormat::None},
      {"nothing", "", ArchiveFormat::None},
      {"a 0x1A that is no ARC", Padded("\x1A\x01 not a name"s, 40), ArchiveFormat::None},
      {"an LZH mark at the wrong place", Padded("-lh5-"s, 30), ArchiveFormat::None},
      {"a lone PK", "PK", ArchiveFormat::None},
      {"a TAR block of zeros", std::string(512, '\0'), ArchiveFormat::None},
      {"a text that begins like a cpio header", Padded("070701 was a Sunday\n"s, 200), ArchiveFormat::None},
  };
  for (const Case& c : cases) EXPECT_EQ(host::FormatOfHead(c.head), c.format) << c.what;
  ScratchDir scratch;
  // /bin/true also forms the front of sfx.exe in the test above, where the result is Zip; alone it
  // must give None, so it is the appended archive that decides.
  for (const char* program : {"/usr/bin/unzip", "/usr/bin/zip", "/bin/true"}) {
    EXPECT_EQ(FormatOfFile(program), ArchiveFormat::None) << program;
  }
  // The signature is followed by more than the 22 bytes of a minimal end record, so the file
  // cannot be turned down for lack of room, only because the bytes after the mark make no sensible
  // record.
  host_test::WriteText(scratch / "end.bin", "some code PK\x05\x06 and more, then the end " + std::string(22, 'x'));
  EXPECT_EQ(FormatOfFile(scratch / "end.bin"), ArchiveFormat::None);
}

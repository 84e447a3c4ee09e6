#include "platform/host/archive_inside.h"
#include "platform/host/archive_start.h"

#include <cstdlib>
#include <random>

#include "platform/host/program_image.h"
#include "tests/platform/host/host_test_util.h"

namespace {

using host::ArchiveFormat;

bool Shell(const std::string& dir, const std::string& command) {
  return std::system(("cd '" + dir + "' && (" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

// Bytes of no format, the same in every run.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<ArchiveFormat> AllFormats() {
  std::vector<ArchiveFormat> all;
  for (int f = static_cast<int>(ArchiveFormat::Zip); f <= static_cast<int>(ArchiveFormat::Lzma); ++f) {
    all.push_back(static_cast<ArchiveFormat>(f));
  }
  return all;
}

std::optional<host::ArchiveInside> Inside(const std::string& bytes, std::uint64_t from = 0) {
  host::MemoryBytes memory(bytes);
  return host::FindArchiveInside(memory, AllFormats(), from);
}

// A 64-bit ELF header whose one segment covers the first `imageSize` bytes.
std::string ElfHeader(std::uint64_t imageSize) {
  std::string elf(64 + 56, '\0');
  elf.replace(0, 6, "\x7F" "ELF\x02\x01");
  auto put = [&](std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) elf[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  put(0x20, 64, 8);  // the segment table right behind the header
  put(0x36, 56, 2);
  put(0x38, 1, 2);
  put(64 + 8, 0, 8);  // the segment: from the file's start...
  put(64 + 0x20, imageSize, 8);  // ...over imageSize bytes
  return elf;
}

}  // namespace

// Archives the real tools write, behind data of no format: found where they
// begin, also across the reading's chunks and past 7z's 8 MiB.
TEST(FindArchiveInside, ArchivesBehindOtherDataAreFoundWhereTheyBegin) {
  ScratchDir scratch;
  host_test::WriteText(scratch / "a.txt", "some text\n");
  ASSERT_TRUE(Shell(scratch.path(), "zip -q zip a.txt && 7z a -bd 7z a.txt && arj a arj a.txt && "
                                    "tar --format=ustar -cf tar a.txt && gzip -c tar > tgz && bzip2 -c tar > tbz && "
                                    "xz -c tar > txz && gzip -c a.txt > gz"));
  ASSERT_TRUE(Shell(scratch.path(), "bsdtar --format iso9660 -cf iso a.txt && bsdtar --format newc -cf newc a.txt && "
                                    "bsdtar --format xar -cf xar a.txt && bsdtar -cZf taz a.txt && "
                                    "bsdtar --zstd -cf tzst a.txt && bsdtar --lzma -cf tlzma a.txt"));
  std::string zip = host_test::ReadAll(scratch / "zip.zip");
  struct Case {
    std::string file;
    ArchiveFormat format;
  };
  std::vector<Case> cases = {{"7z.7z", ArchiveFormat::SevenZip}, {"arj.arj", ArchiveFormat::Arj}, {"tar", ArchiveFormat::Tar},
                             {"tgz", ArchiveFormat::Gzip},     {"tbz", ArchiveFormat::Bzip2},   {"txz", ArchiveFormat::Xz},
                             {"gz", ArchiveFormat::Gzip},      {"iso", ArchiveFormat::Iso},     {"newc", ArchiveFormat::Cpio},
                             {"xar", ArchiveFormat::Xar},      {"tzst", ArchiveFormat::Zstd}};
  for (std::size_t junk : {std::size_t{1}, std::size_t{372}, (std::size_t{1} << 20) - 3, std::size_t{9} << 20}) {
    std::string front = Noise(junk, 7);
    // A ZIP cut short before its central directory, as only its local
    // headers show it.
    std::optional<host::ArchiveInside> found = Inside(front + zip.substr(0, zip.find("PK\1\2")));
    ASSERT_TRUE(found) << "cut ZIP behind " << junk;
    EXPECT_EQ(found->format, ArchiveFormat::Zip);
    EXPECT_EQ(found->offset, junk);
    for (const Case& c : cases) {
      found = Inside(front + host_test::ReadAll(scratch / c.file));
      ASSERT_TRUE(found) << c.file << " behind " << junk;
      EXPECT_EQ(found->format, c.format) << c.file;
      EXPECT_EQ(found->offset, junk) << c.file;
    }
  }
  std::string tgz = host_test::ReadAll(scratch / "tgz");
  EXPECT_FALSE(Inside(Noise(500, 3) + tgz, 501)) << "only from where the search begins";
  // compress and lzma data are known at a file's start only, where 7z and
  // unar open them: their marks alone turn up in ordinary data.
  for (const auto& [file, format] : {std::pair{"taz", ArchiveFormat::Compress}, {"tlzma", ArchiveFormat::Lzma}}) {
    std::string stream = host_test::ReadAll(scratch / file);
    EXPECT_EQ(host::StreamAtHead(stream), format) << file;
    EXPECT_EQ(host::StreamAtHead(Noise(300, 5) + stream), ArchiveFormat::None) << file;
    EXPECT_EQ(host::StreamAtHead(host_test::ReadAll(scratch / "tgz")), ArchiveFormat::None);
  }
}

// Signatures with nothing sound behind them, in text, programs, documents
// and noise, are no archive.
TEST(FindArchiveInside, SignaturesWithoutAHeaderAreNoArchive) {
  std::vector<std::string> lookAlikes = {
      "Zip files begin with PK\x03\x04 and end with PK\x05\x06, said the manual.\n",
      "MZ" + std::string(200, '\0') + "PK\x03\x04" + std::string(60, 'x'),
      "%PDF-1.4\n1 0 obj << /Filter /FlateDecode >> stream\n\x78\x9c\x1f\x8b\x08\x08 endstream\n",
      "Rar!\x1A\x07\x00 and 7z\xBC\xAF\x27\x1C and \x60\xEA and -lh5- and MSCF" + std::string(8, '\0') +
          " and BZh9 and \xFD" "7zXZ" + std::string(1, '\0') + " and 070701 and xar! and **ACE**",
      std::string(300, ' ') + "ustar  not a tar header" + std::string(300, ' '),
      Noise(std::size_t{8} << 20, 11),
  };
  for (const std::string& bytes : lookAlikes) {
    std::optional<host::ArchiveInside> found = Inside(bytes);
    EXPECT_FALSE(found) << static_cast<int>(found->format) << " at " << found->offset << " in " << bytes.substr(0, 40);
  }
}

// A program's image as its headers state it: what lies within belongs to
// the program, what follows is looked at.
TEST(ProgramImageEnd, CoversWhatTheHeadersState) {
  std::string elf = ElfHeader(4096);
  elf.resize(4096, '\0');
  elf += "tail";
  host::MemoryBytes program(elf);
  EXPECT_EQ(host::ProgramImageEnd(program), 4096u);
  std::string dos(2064, '\0');
  dos.replace(0, 5, std::string("MZ\x10\x00\x03", 5));  // two full pages and 16 bytes of a third
  host::MemoryBytes dosProgram(dos);
  EXPECT_EQ(host::ProgramImageEnd(dosProgram), 1040u);
  std::string words = "just text";
  host::MemoryBytes text(words);
  EXPECT_FALSE(host::ProgramImageEnd(text));
  std::string claimsMore = ElfHeader(std::uint64_t{1} << 40);
  host::MemoryBytes huge(claimsMore);
  EXPECT_EQ(host::ProgramImageEnd(huge), huge.Size());
}

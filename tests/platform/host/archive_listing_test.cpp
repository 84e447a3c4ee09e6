#include "platform/host/archive_listing.h"

#include <cstdlib>
#include <tuple>

#include "platform/host/archive_end.h"
#include "platform/host/description_file.h"
#include "platform/host/zip_central_names.h"
#include "tests/platform/host/ace_bytes.h"
#include "tests/platform/host/host_test_util.h"

namespace {

using host::ArchiveListing;
using host::ListArchive;
using host::ListingOutcome;
using host::MemberKind;

// Runs a shell command in the directory; true when it succeeded.
bool Shell(const std::string& dir, const std::string& command) {
  return std::system(("cd '" + dir + "' && (" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

std::string LittleEndianBytes(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace

// ZIPs as the usual writers make them, ZIP64 and self-extractors among
// them: every one lists completely, so none is refused for its headers, and
// the central directory's names are read from each, so none escapes their
// comparison with the local headers.
TEST(ListArchive, OrdinaryZipsListWithoutComplaint) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch / "src/sub");
  host_test::WriteText(scratch / "src/sub/a.txt", "a");
  host_test::WriteText(scratch / "src/Gr\xc3\xbc\xc3\x9f" "e.txt", "b");
  ASSERT_TRUE(Shell(scratch.path(), "zip -qr plain.zip src && zip -qr -fz zip64.zip src && zip -qrD nodirs.zip src"));
  ASSERT_TRUE(Shell(scratch.path(), "echo data | zip -q stdin.zip - && printf '#!/bin/sh\nexit 0\n' | cat - plain.zip > sfx.zip"));
  ASSERT_TRUE(Shell(scratch.path(), "/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('py.zip', 'w', "
                                    "allowZip64=True); [z.writestr('f%d' % i, '') for i in range(70000)]; z.close()\""));
  struct Case {
    const char* name;
    std::size_t members;
  } cases[] = {{"plain.zip", 4}, {"zip64.zip", 4}, {"nodirs.zip", 2}, {"stdin.zip", 1}, {"sfx.zip", 4}, {"py.zip", 70000}};
  for (const Case& c : cases) {
    ArchiveListing listing = ListArchive(scratch / c.name, {});
    EXPECT_EQ(listing.outcome, ListingOutcome::Complete) << c.name << ": " << listing.complaint;
    EXPECT_EQ(listing.members.size(), c.members) << c.name;
    std::optional<host::ZipCentralDirectory> central = host::ReadZipCentralDirectory(host::FileBytes(scratch / c.name));
    ASSERT_TRUE(central) << c.name;
    EXPECT_EQ(central->entries.size(), c.members) << c.name;
    EXPECT_EQ(central->fault, "") << c.name;
  }
  EXPECT_EQ(ListArchive(scratch / "py.zip", host::ListingLimits{11}).members.size(), 11U);
}

TEST(ListArchive, MembersComeWithTheirKindAndStatedSize) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch / "src/dir");
  host_test::WriteText(scratch / "src/file", "12345");
  ASSERT_EQ(symlink("file", (scratch / "src/link").c_str()), 0);
  ASSERT_EQ(link((scratch / "src/file").c_str(), (scratch / "src/hard").c_str()), 0);
  ASSERT_EQ(mkfifo((scratch / "src/fifo").c_str(), 0600), 0);
  ASSERT_TRUE(Shell(scratch / "src", "tar -czf ../all.tgz dir file hard link fifo"));
  ArchiveListing listing = ListArchive(scratch / "all.tgz", {});
  ASSERT_EQ(listing.outcome, ListingOutcome::Complete) << listing.complaint;
  ASSERT_EQ(listing.members.size(), 5U);
  EXPECT_EQ(listing.members[0].kind, MemberKind::Directory);
  EXPECT_EQ(listing.members[1].kind, MemberKind::File);
  EXPECT_EQ(listing.members[1].size, std::optional<std::uint64_t>(5));
  EXPECT_EQ(listing.members[2].kind, MemberKind::HardLink);
  EXPECT_EQ(listing.members[3].kind, MemberKind::SymbolicLink);
  EXPECT_EQ(listing.members[4].kind, MemberKind::Special);
}

// What is no archive by content is not listed: plain text (which a
// lenient format would take for a damaged archive), an empty file, a
// missing one, compressed text. A truncated ZIP is a ZIP that cannot be
// listed: doubtful, never left to the engine alone.
TEST(ListArchive, WhatIsNoArchiveIsNotListedAndADamagedOneIsDoubtful) {
  ScratchDir scratch;
  host_test::WriteText(scratch / "text.arc", "just some words\nand a line\n");
  host_test::WriteText(scratch / "empty.zoo", "");
  ASSERT_TRUE(Shell(scratch.path(), "echo some text | gzip > text.gz && echo some text | xz > text.xz"));
  for (const char* name : {"text.arc", "empty.zoo", "missing.zip", "text.gz", "text.xz"}) {
    ArchiveListing listing = ListArchive(scratch / name, {});
    EXPECT_EQ(listing.outcome, ListingOutcome::NotListed) << name << ": " << listing.complaint;
    EXPECT_EQ(listing.format, host::ArchiveFormat::None) << name;
    EXPECT_TRUE(listing.members.empty()) << name;
  }
  host_test::WriteText(scratch / "cut.zip", "PK\x03\x04 cut short");
  ArchiveListing cut = ListArchive(scratch / "cut.zip", {});
  EXPECT_EQ(cut.format, host::ArchiveFormat::Zip);
  EXPECT_EQ(cut.outcome, ListingOutcome::Doubtful);
}

// gzip data that holds no archive is no archive when it comes out whole,
// one member after another as gzip reads them, with zeros behind; one that
// fails its check value or its length, or is cut short, is doubtful:
// unpackers write out what it gives, and libarchive alone does not check.
TEST(ListArchive, GzipDataHoldingNoArchiveIsDoubtfulOnlyWhenDamaged) {
  ScratchDir scratch;
  ASSERT_TRUE(Shell(scratch.path(), "seq 1 2000 | gzip > text.gz"));
  const std::string gzip = host_test::ReadAll(scratch / "text.gz");
  auto changed = [&](std::size_t fromEnd) {
    std::string bytes = gzip;
    bytes[bytes.size() - fromEnd] = static_cast<char>(bytes[bytes.size() - fromEnd] ^ 0x55);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {"one.gz", gzip, true},
      {"two.gz", gzip + gzip, true},
      {"zeros.gz", gzip + std::string(512, '\0'), true},
      {"crc.gz", changed(8), false},
      {"length.gz", changed(1), false},
      {"data.gz", changed(gzip.size() / 2), false},
      {"cut.gz", gzip.substr(0, gzip.size() - 4), false},
      {"second.gz", gzip + changed(8), false},
      {"firstmark.gz", "\x1F\x9E" + gzip.substr(2), false},  // gzip and unar read it, libarchive does not
  };
  for (const Case& c : cases) {
    host_test::WriteText(scratch / c.name, c.bytes);
    ArchiveListing listing = ListArchive(scratch / c.name, {});
    if (c.whole) {
      EXPECT_EQ(listing.outcome, ListingOutcome::NotListed) << c.name << ": " << listing.complaint;
      EXPECT_EQ(listing.format, host::ArchiveFormat::None) << c.name;
    } else {
      EXPECT_EQ(listing.outcome, ListingOutcome::Doubtful) << c.name;
      EXPECT_EQ(listing.format, host::ArchiveFormat::Gzip) << c.name;
    }
  }
}

// The description is the top-level FILE_ID.DIZ before DESC.SDI, whatever
// the case and order, read only to its limit; one in a subdirectory or an
// encrypted one is none, and the listing stays complete.
TEST(ListArchive, ReadsTheTopLevelDescriptionOnly) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch / "src/SUB");
  host_test::WriteText(scratch / "src/SUB/FILE_ID.DIZ", "in a subdirectory");
  host_test::WriteText(scratch / "src/desc.sdi", "second choice");
  host_test::WriteText(scratch / "src/File_Id.Diz", std::string(host::kDescriptionLimit + 10, 'd'));
  ASSERT_TRUE(Shell(scratch / "src", "zip -q ../both.zip desc.sdi File_Id.Diz SUB/FILE_ID.DIZ"));
  ASSERT_TRUE(Shell(scratch / "src", "zip -q ../sdi.zip SUB/FILE_ID.DIZ desc.sdi"));
  ASSERT_TRUE(Shell(scratch / "src", "zip -q ../sub.zip SUB/FILE_ID.DIZ"));
  ASSERT_TRUE(Shell(scratch / "src", "zip -q -P secret ../locked.zip File_Id.Diz"));
  struct Case {
    const char* name;
    std::string description;
  } cases[] = {{"both.zip", std::string(host::kDescriptionLimit, 'd')},
               {"sdi.zip", "second choice"},
               {"sub.zip", ""},
               {"locked.zip", ""}};
  for (const Case& c : cases) {
    ArchiveListing listing = ListArchive(scratch / c.name, {});
    EXPECT_EQ(listing.outcome, ListingOutcome::Complete) << c.name << ": " << listing.complaint;
    EXPECT_EQ(listing.description, c.description) << c.name;
  }
}

// ARJ and ARC are read from their own headers: arj's own archives with
// their paths, directories and password flag; an ARC 6 directory's
// members under its name, and what follows it at the top again.
TEST(ListArchive, ArjAndArcAreListedFromTheirHeaders) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch / "src/SUB");
  host_test::WriteText(scratch / "src/A.TXT", "hello");
  host_test::WriteText(scratch / "src/SUB/B.TXT", "deep");
  ASSERT_TRUE(Shell(scratch / "src", "arj a -r ../plain.arj A.TXT SUB && arj a -gword ../locked.arj A.TXT"));
  ArchiveListing plain = ListArchive(scratch / "plain.arj", {});
  ASSERT_EQ(plain.outcome, ListingOutcome::Complete) << plain.complaint;
  ASSERT_EQ(plain.members.size(), 2U);
  EXPECT_EQ(plain.members[1].path, "SUB/B.TXT");
  EXPECT_EQ(plain.members[1].size, std::optional<std::uint64_t>(4));
  EXPECT_FALSE(plain.members[0].encrypted);
  ArchiveListing locked = ListArchive(scratch / "locked.arj", {});
  ASSERT_EQ(locked.members.size(), 1U);
  EXPECT_TRUE(locked.members[0].encrypted);

  // A stored member, or a directory whose data is the members it holds.
  auto arcEntry = [](char method, const std::string& name, const std::string& data) {
    char size[4] = {static_cast<char>(data.size()), 0, 0, 0};
    std::string sizeField(size, 4);
    return std::string("\x1A") + method + name + std::string(13 - name.size(), '\0') + sizeField +
           std::string(6, '\0') + sizeField + data;
  };
  const std::string directoryEnd("\x1A\x1F", 2), archiveEnd("\x1A\0", 2);
  std::string docs = arcEntry(2, "GUIDE.TXT", "more");
  host_test::WriteText(scratch / "dirs.arc",
                       arcEntry(30, "DOCS", docs + directoryEnd) + arcEntry(2, "README.TXT", "fine") + archiveEnd);
  ArchiveListing dirs = ListArchive(scratch / "dirs.arc", {});
  ASSERT_EQ(dirs.outcome, ListingOutcome::Complete) << dirs.complaint;
  ASSERT_EQ(dirs.members.size(), 3U);
  EXPECT_EQ(dirs.members[0].kind, MemberKind::Directory);
  EXPECT_EQ(dirs.members[1].path, "DOCS/GUIDE.TXT");
  EXPECT_EQ(dirs.members[2].path, "README.TXT");
  host_test::WriteText(scratch / "open.arc", arcEntry(30, "DOCS", docs) + archiveEnd);
  EXPECT_EQ(ListArchive(scratch / "open.arc", {}).outcome, ListingOutcome::Doubtful);
}

// ACE is read from its blocks: paths, directories, sizes and the password
// flag; a block with a wrong check value or one that runs past the file,
// and a member continued in another volume, leave the listing doubtful; a
// recovery record is passed over, and a stored member is looked into. The
// good archive is a real one: unace lists and unpacks it.
TEST(ListArchive, AceIsListedFromItsBlocks) {
  using host_test::AceBytes;
  ScratchDir scratch;
  std::string good = AceBytes({{"A.TXT", "hello\n"}, {"SUB", "", 0x0001, 0x10}, {"SUB\\B.TXT", "deep\n"}});
  host_test::WriteText(scratch / "good.ace", good);
  ASSERT_TRUE(Shell(scratch.path(), "unace l good.ace | grep -q '3 files' && mkdir out && cd out && unace x -y ../good.ace"));
  EXPECT_EQ(host_test::ReadAll(scratch / "out/SUB/B.TXT"), "deep\n");
  ArchiveListing listing = ListArchive(scratch / "good.ace", {});
  ASSERT_EQ(listing.outcome, ListingOutcome::Complete) << listing.complaint;
  ASSERT_EQ(listing.members.size(), 3U);
  EXPECT_EQ(listing.members[0].size, std::optional<std::uint64_t>(6));
  EXPECT_EQ(listing.members[1].kind, MemberKind::Directory);
  EXPECT_EQ(listing.members[2].path, "SUB/B.TXT");
  EXPECT_FALSE(listing.members[2].encrypted);

  std::string badCheck = good;
  badCheck[badCheck.find("A.TXT")] = 'B';
  std::string recovery = host_test::AceBlock(std::string("\2\1\0\4\0\0\0", 7)) + "XXXX";
  ASSERT_TRUE(Shell(scratch.path(), "echo inner > inner.txt && zip -q inner.zip inner.txt"));
  struct Case {
    const char* name;
    std::string bytes;
    ListingOutcome outcome;
    std::string complaint;
  } cases[] = {
      {"check.ace", badCheck, ListingOutcome::Doubtful, "an ACE header cannot be read"},
      {"short.ace", good.substr(0, good.size() - 1), ListingOutcome::Doubtful, "an ACE header cannot be read"},
      {"part.ace", AceBytes({{"A.TXT", "hello"}, {"BIG.DAT", "first part", 0x2001}}), ListingOutcome::Doubtful,
       "BIG.DAT is continued in another volume"},
      {"recovery.ace", good + recovery, ListingOutcome::Complete, ""},
      {"nested.ace", AceBytes({{"INNER.ZIP", host_test::ReadAll(scratch / "inner.zip")}}), ListingOutcome::Complete, ""},
  };
  for (const Case& c : cases) {
    host_test::WriteText(scratch / c.name, c.bytes);
    ArchiveListing read = ListArchive(scratch / c.name, {});
    EXPECT_EQ(read.outcome, c.outcome) << c.name;
    EXPECT_EQ(read.complaint, c.complaint) << c.name;
  }
  host_test::WriteText(scratch / "locked.ace", AceBytes({{"A.TXT", "garbled", 0x4001}}));
  ArchiveListing locked = ListArchive(scratch / "locked.ace", {});
  ASSERT_EQ(locked.members.size(), 1U);
  EXPECT_TRUE(locked.members[0].encrypted);
  ArchiveListing nested = ListArchive(scratch / "nested.ace", {});
  ASSERT_EQ(nested.nested.size(), 1U);
  EXPECT_EQ(nested.nested[0].members.size(), 1U);
}

// An LZH of the old -lh1- method, which libarchive lists but cannot
// decode: its member is not looked into, and the listing is complete.
TEST(ListArchive, DataLibarchiveCannotDecodeIsPassedOver) {
  ScratchDir scratch;
  auto member = [](const std::string& name, const std::string& data) {
    std::string header = "-lh1-";
    for (std::size_t size : {data.size(), data.size()}) header += std::string{static_cast<char>(size), 0, 0, 0};
    header += std::string("\0\0\x21\x5A\x20\0", 6) + static_cast<char>(name.size()) + name + std::string(2, '\0');
    unsigned sum = 0;
    for (char c : header) sum += static_cast<unsigned char>(c);
    return std::string{static_cast<char>(header.size()), static_cast<char>(sum & 0xFF)} + header + data;
  };
  host_test::WriteText(scratch / "old.lzh", member("OLD.TXT", "12345") + member("NEW.TXT", "678") + std::string(1, '\0'));
  ArchiveListing listing = ListArchive(scratch / "old.lzh", {});
  EXPECT_EQ(listing.format, host::ArchiveFormat::Lzh);
  EXPECT_EQ(listing.outcome, ListingOutcome::Complete) << listing.complaint;
  EXPECT_EQ(listing.members.size(), 2U);
}

// Where a 7z or a ZIP ends by its own headers: what follows is counted
// unless it is one zero or ^Z byte repeated (a sector's or a transfer
// block's padding), and a 7z whose start header 7z itself would refuse
// leaves the listing doubtful.
TEST(ListArchive, BytesBehindAnArchivesStatedEndAreCounted) {
  ScratchDir scratch;
  host_test::WriteText(scratch / "a.txt", "some text\n");
  ASSERT_TRUE(Shell(scratch.path(),
                    "7z a -bd a.7z a.txt && zip -q a.zip a.txt && gzip -c a.txt > a.gz && tar -cf a.tar a.txt && "
                    "tar -b 512 -cf wide.tar a.txt && tar -cf zip.tar a.txt a.zip"));
  std::string sevenZip = host_test::ReadAll(scratch / "a.7z");
  std::string zip = host_test::ReadAll(scratch / "a.zip");
  std::string gzip = host_test::ReadAll(scratch / "a.gz");
  std::string tar = host_test::ReadAll(scratch / "a.tar");
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t behind;
  } cases[] = {
      {"a.7z", sevenZip, 0},
      {"gz.7z", sevenZip + gzip, gzip.size()},
      {"zeros.7z", sevenZip + std::string(512, '\0'), 0},
      {"subs.7z", sevenZip + std::string(300, '\x1A'), 0},
      {"mixed.7z", sevenZip + std::string(100, '\0') + "x", 101},
      {"long.7z", sevenZip + std::string(host::kLongestPadding + 1, '\0'), host::kLongestPadding + 1},
      {"gz.zip", zip + gzip, gzip.size()},
      {"subs.zip", zip + std::string(127, '\x1A'), 0},
      // A TAR ends at its zero block; the zero blocks of its record, of
      // any length, are its own. A ZIP stored as its last member is in it.
      {"a.tar", tar, 0},
      {"wide.tar", host_test::ReadAll(scratch / "wide.tar"), 0},
      {"zip.tar", host_test::ReadAll(scratch / "zip.tar"), 0},
      {"gz.tar", tar + gzip, gzip.size()},
      {"zipjunk.tar", tar + zip + "junk", zip.size() + 4},
  };
  for (const Case& c : cases) {
    host_test::WriteText(scratch / c.name, c.bytes);
    ArchiveListing listing = ListArchive(scratch / c.name, {});
    EXPECT_EQ(listing.outcome, ListingOutcome::Complete) << c.name << ": " << listing.complaint;
    EXPECT_EQ(listing.bytesBehindEnd, c.behind) << c.name;
  }
  // libarchive lists both without a complaint of its own.
  std::string badStart = sevenZip;
  badStart[8] = static_cast<char>(badStart[8] ^ 1);
  std::string longer = sevenZip;
  longer[27] = '\x01';  // the last header's size
  longer.replace(8, 4, LittleEndianBytes(host::Crc32(std::string_view(longer).substr(12, 20))));
  for (const auto& [name, bytes, complaint] :
       {std::tuple{"start.7z", badStart, "the start header does not match its check value"},
        std::tuple{"longer.7z", longer, "the file is shorter than the archive's stated size"}}) {
    host_test::WriteText(scratch / name, bytes);
    ArchiveListing listing = ListArchive(scratch / name, {});
    EXPECT_EQ(listing.outcome, ListingOutcome::Doubtful) << name;
    EXPECT_EQ(listing.complaint, complaint) << name;
  }
}

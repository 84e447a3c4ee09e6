/*
 * Makes the archives the tests read, some of them with headers that contradict their contents.
 * WriteFixtureArchive has libarchive write a ZIP or tar file; most of the others append
 * little-endian fields to a string through Put and either return it or save it with WriteBytes.
 * The hand-made ZIP files share one path: members become ZipMember records, and ZipOf lays out
 * local headers, central directory and end record. Sizes and offsets are computed from the
 * strings, so a field added to a header must also be added to the constants that count its bytes.
 * Failures to write throw std::runtime_error.
 */
#include "tests/checker/archive_fixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/host/zip_central_names.h"

namespace {

// Lets success and warnings pass. libarchive's codes fall as they get worse, so ARCHIVE_FAILED and
// ARCHIVE_FATAL lie below ARCHIVE_WARN and throw with the writer's own message.
void Must(int result, struct archive* writer) {
  if (result < ARCHIVE_WARN) throw std::runtime_error(std::string("archive writer: ") + archive_error_string(writer));
}

mode_t TypeOf(FixtureMember::Kind kind) {
  switch (kind) {
    case FixtureMember::Directory: return AE_IFDIR;
    case FixtureMember::SymbolicLink: return AE_IFLNK;
    case FixtureMember::Fifo: return AE_IFIFO;
    case FixtureMember::CharDevice: return AE_IFCHR;
    // Files and hard links both end here: a hard link is told apart by the target WriteMember
    // sets, not by its type.
    default: return AE_IFREG;
  }
}

void WriteMember(struct archive* writer, const FixtureMember& member) {
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, member.path.c_str());
  archive_entry_set_filetype(entry, TypeOf(member.kind));
  archive_entry_set_perm(entry, member.kind == FixtureMember::Directory ? 0755 : 0644);
  if (member.kind == FixtureMember::SymbolicLink) archive_entry_set_symlink(entry, member.target.c_str());
  if (member.kind == FixtureMember::HardLink) archive_entry_set_hardlink(entry, member.target.c_str());
  if (member.kind == FixtureMember::CharDevice) archive_entry_set_rdev(entry, makedev(1, 3));
  // The header goes out before the data and states this size, so it must equal what is written
  // below; kinds without data state 0.
  archive_entry_set_size(entry, static_cast<la_int64_t>(member.kind == FixtureMember::File ? member.bytes.size() : 0));
  Must(archive_write_header(writer, entry), writer);
  if (member.kind == FixtureMember::File && !member.bytes.empty()) {
    // archive_write_data gives a byte count or a negative code. Any negative result, even a
    // warning, is turned into ARCHIVE_FATAL so that Must throws.
    if (archive_write_data(writer, member.bytes.data(), member.bytes.size()) < 0) Must(ARCHIVE_FATAL, writer);
  }
  archive_entry_free(entry);
}

// Little-endian fields of the ZIP headers.
void Put(std::string& out, std::uint64_t value, int bytes) {
  // Put(out, 0x1234, 2) appends 34 and then 12 in hexadecimal. Bits above the field's width are
  // dropped without an error, so callers keep sizes within their fields.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One member as its two headers describe it. The packed size is no field here, as both headers
// take it from data. Callers fill the first seven fields by position, so a new field belongs after
// them.
struct ZipMember {
  std::string name;          // in the central directory
  std::string localName;     // in the local header; empty for the same
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::string data;          // as stored in the archive
  std::uint32_t localSize = 0, centralSize = 0;  // the stated unpacked sizes
  std::uint16_t localFlags = 0, centralFlags = 0;
  std::string localExtra{}, centralExtra{};
  bool inCentral = true;  // false: a local header and data that the central directory leaves out
};

void PutLocalHeader(std::string& out, const ZipMember& m) {
  const std::string& name = m.localName.empty() ? m.name : m.localName;
  Put(out, 0x04034b50, 4);
  Put(out, 20, 2); Put(out, m.localFlags, 2); Put(out, m.method, 2); Put(out, 0, 4);
  // The packed size is the real one, which lets a reader step over the data to the next header;
  // the CRC and the unpacked size are whatever the member states.
  Put(out, m.crc, 4); Put(out, m.data.size(), 4); Put(out, m.localSize, 4);
  Put(out, name.size(), 2); Put(out, m.localExtra.size(), 2);
  out += name + m.localExtra + m.data;
}

void PutCentralEntry(std::string& out, const ZipMember& m, std::size_t localAt) {
  Put(out, 0x02014b50, 4);
  Put(out, 20, 2); Put(out, 20, 2); Put(out, m.centralFlags, 2); Put(out, m.method, 2); Put(out, 0, 4);
  Put(out, m.crc, 4); Put(out, m.data.size(), 4); Put(out, m.centralSize, 4);
  Put(out, m.name.size(), 2); Put(out, m.centralExtra.size(), 2); Put(out, 0, 2); Put(out, 0, 2); Put(out, 0, 2);
  // The upper 16 bits hold a Unix mode, here a regular file with permissions 0644. localAt counts
  // from the start of the archive to the member's local header.
  Put(out, 0100644U << 16, 4); Put(out, localAt, 4);
  out += m.name + m.centralExtra;
}

// Writes all local headers and data first, noting where each begins, because the central directory
// has to point back at them. A single stored member "A" of 3 bytes takes 30 + 1 + 3 = 34 bytes, so
// the directory starts at 34 and is 46 + 1 = 47 bytes long.
std::string ZipOf(const std::vector<ZipMember>& members) {
  std::string out;
  std::vector<std::size_t> localAt;
  for (const ZipMember& m : members) {
    localAt.push_back(out.size());
    PutLocalHeader(out, m);
  }
  std::size_t central = out.size();
  std::size_t entries = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The member's bytes are already in the archive, but it gets no directory entry and is not
    // counted in the end record.
    if (!members[i].inCentral) continue;
    PutCentralEntry(out, members[i], localAt[i]);
    ++entries;
  }
  std::size_t centralSize = out.size() - central;
  Put(out, 0x06054b50, 4);
  Put(out, 0, 2); Put(out, 0, 2); Put(out, entries, 2); Put(out, entries, 2);
  Put(out, centralSize, 4); Put(out, central, 4); Put(out, 0, 2);
  return out;
}

// Raw deflate of zeros in one block of fixed codes: a literal 0, then
// matches of length 258 at distance 1.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {  // the low `count` bits, first bit first
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(std::uint32_t code, int length) {  // a Huffman code, its top bit first
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Fills the last byte up with zero bits. It is meant as the final call: the partial byte is not
  // cleared, so a second call would append it again.
  std::string Done() {
    if (used_ > 0) out_.push_back(static_cast<char>(byte_));
    return out_;
  }

 private:
  // Bytes fill from bit 0 upwards, and used_ stays between 0 and 7 from one call to the next.
  void Bit(std::uint32_t bit) {
    byte_ |= bit << used_;
    if (++used_ == 8) {
      out_.push_back(static_cast<char>(byte_));
      byte_ = 0;
      used_ = 0;
    }
  }
  std::string out_;
  std::uint32_t byte_ = 0;
  int used_ = 0;
};

// Gives a stream that unpacks to the largest 1 + 258n bytes not above size. For 1000 that is three
// matches and 775 bytes, packed into 3 + 8 + 39 + 7 = 57 bits, or 8 bytes. The size must be at
// least 1, as size - 1 is unsigned and would wrap.
std::string DeflatedZeros(std::uint64_t size) {
  BitWriter bits;
  bits.Bits(1, 1);                 // the last block
  bits.Bits(1, 2);                 // fixed codes
  // A match copies bytes already unpacked, so one literal has to come before the first match.
  bits.Code(0x30, 8);              // literal 0
  for (std::uint64_t i = 0; i < (size - 1) / 258; ++i) {
    bits.Code(0xC5, 8);            // length 258
    bits.Code(0, 5);               // distance 1
  }
  bits.Code(0, 7);                 // end of block
  return bits.Done();
}

// The CRC of LZH members: CRC-16 of polynomial 0x8005, bits reflected.
std::uint16_t LzhCrc(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // The low bit leaves first, so the polynomial is used with its bits reversed: 0x8005 becomes
    // 0xA001.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// The size byte and the sum byte stand before the header and cover only what follows them. The
// header is 22 bytes plus the path, so "A.TXT" gives 27, and a path over 233 characters would no
// longer fit the size byte.
std::string LzhMember(const FixtureMember& member) {
  std::string header = "-lh0-";
  // The packed and the unpacked size, equal because the -lh0- method stores the bytes as they are.
  Put(header, member.bytes.size(), 4);
  Put(header, member.bytes.size(), 4);
  Put(header, 0x5A2B0000, 4);  // a DOS date and time in 2025
  Put(header, 0x20, 1);         // the archive attribute
  Put(header, 0, 1);            // header level 0
  Put(header, member.path.size(), 1);
  header += member.path;
  Put(header, LzhCrc(member.bytes), 2);
  unsigned sum = 0;
  for (unsigned char byte : header) sum += byte;
  std::string out;
  Put(out, header.size(), 1);
  Put(out, sum & 0xFF, 1);
  return out + header + member.bytes;
}

void WriteBytes(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open leaves the stream in error as well, so this one test covers both opening and
  // writing.
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

}  // namespace

// Every format other than "zip" gives a tar file in restricted pax form, which adds extended
// headers only for entries that need them.
void WriteFixtureArchive(const std::string& hostPath, const std::string& format,
                         const std::vector<FixtureMember>& members) {
  struct archive* writer = archive_write_new();
  Must(format == "zip" ? archive_write_set_format_zip(writer) : archive_write_set_format_pax_restricted(writer),
       writer);
  Must(archive_write_open_filename(writer, hostPath.c_str()), writer);
  for (const FixtureMember& member : members) WriteMember(writer, member);
  // Closing writes the end of the archive and can fail, so its result is checked here before the
  // writer is freed.
  Must(archive_write_close(writer), writer);
  archive_write_free(writer);
}

void WriteLzhArchive(const std::string& hostPath, const std::vector<FixtureMember>& members) {
  std::string out;
  for (const FixtureMember& member : members) out += LzhMember(member);
  // A zero where the next header's size would stand ends the archive.
  WriteBytes(hostPath, out + std::string(1, '\0'));
}

void WriteZeroBomb(const std::string& hostPath, const std::string& name, std::uint64_t realSize,
                   std::uint32_t statedSize) {
  // Method 8 is deflate. Both headers state statedSize whatever the data really unpacks to, and
  // the CRC is put down as 0 instead of being computed.
  WriteBytes(hostPath, ZipOf({{name, "", 8, 0, DeflatedZeros(realSize), statedSize, statedSize}}));
}

void WriteZipWithLyingHeader(const std::string& hostPath, const std::string& name, const std::string& bytes) {
  std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  // The local header tells the truth and the central directory says ten times as much: 100 bytes
  // are listed as 1000. Empty bytes would give 0 in both, so the headers would agree.
  WriteBytes(hostPath, ZipOf({{name, "", 0, host::Crc32(bytes), bytes, size, size * 10}}));
}

// Sizes and CRC are true here; only the two names of a member may differ, and an empty localName
// repeats the central one.
void WriteZipWithLocalNames(const std::string& hostPath, const std::vector<NamedTwice>& members) {
  std::vector<ZipMember> zip;
  for (const NamedTwice& m : members) {
    std::uint32_t size = static_cast<std::uint32_t>(m.bytes.size());
    zip.push_back({m.centralName, m.localName, 0, host::Crc32(m.bytes), m.bytes, size, size});
  }
  WriteBytes(hostPath, ZipOf(zip));
}

// Passes flags, extra fields and names through unchecked, so a test can make the two headers
// disagree in any of them.
std::string RawZipBytes(const std::vector<RawZipMember>& members) {
  std::vector<ZipMember> zip;
  for (const RawZipMember& m : members) {
    std::uint32_t size = static_cast<std::uint32_t>(m.bytes.size());
    ZipMember member{m.name, m.localName, 0, host::Crc32(m.bytes), m.bytes, size, size};
    member.localFlags = m.localFlags;
    member.centralFlags = m.centralFlags;
    member.localExtra = m.localExtra;
    member.centralExtra = m.centralExtra;
    member.inCentral = m.inCentral;
    zip.push_back(std::move(member));
  }
  return ZipOf(zip);
}

// The length counts the data without the 4 bytes of tag and length, so results can be joined to
// form one extra area.
std::string ZipExtraField(std::uint16_t tag, const std::string& data) {
  std::string field;
  Put(field, tag, 2);
  Put(field, data.size(), 2);
  return field + data;
}

// The field carries the CRC of the raw name it belongs to. A rawName other than the one in the
// header gives a field that no longer matches its member.
std::string UnicodePathField(const std::string& rawName, const std::string& unicodeName) {
  std::string data(1, '\1');
  Put(data, host::Crc32(rawName), 4);
  return ZipExtraField(0x7075, data + unicodeName);
}

// Puts all members into one folder with a single stored data block. Their bytes together must fit
// the block's 2-byte sizes.
std::string CabBytes(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string files, data;
  for (const auto& [name, bytes] : members) {
    Put(files, bytes.size(), 4);
    Put(files, data.size(), 4);  // where in the folder's data
    Put(files, 0, 2);            // folder 0
    Put(files, 0x5A21, 2);
    Put(files, 0, 2);
    Put(files, 0x20, 2);
    files += name + std::string(1, '\0');
    data += bytes;
  }
  constexpr std::size_t kHeader = 36, kFolder = 8, kDataHeader = 8;
  // The offsets must be known before the header is written. One file "A.TXT" of 3 bytes has a 16 +
  // 6 = 22 byte entry, so the entries start at 44, the data block at 66, and the cabinet is 66 + 8
  // + 3 = 77 bytes long.
  std::size_t filesAt = kHeader + kFolder;
  std::size_t dataAt = filesAt + files.size();
  std::string out = "MSCF";
  Put(out, 0, 4);
  Put(out, dataAt + kDataHeader + data.size(), 4);
  Put(out, 0, 4);
  Put(out, filesAt, 4);
  Put(out, 0, 4);
  // The format version is 1.3, with the minor number first.
  out += '\3';
  out += '\1';
  Put(out, 1, 2);               // one folder
  Put(out, members.size(), 2);  // files
  Put(out, 0, 2);               // flags
  Put(out, 0x1234, 2);          // set id
  Put(out, 0, 2);               // cabinet 0 of the set
  Put(out, dataAt, 4);          // the folder's first data block
  Put(out, 1, 2);               // one block
  Put(out, 0, 2);               // stored
  out += files;
  Put(out, 0, 4);               // no checksum
  Put(out, data.size(), 2);
  Put(out, data.size(), 2);
  return out + data;
}

namespace {

// A ustar header of a file member of the largest size its octal field holds.
std::string LargestTarHeader(const std::string& name) {
  std::string header(512, '\0');
  // Overwrites as many bytes as the text has, so the header stays 512 bytes long and the zeros
  // behind a text end it.
  auto field = [&](std::size_t at, const std::string& text) { header.replace(at, text.size(), text); };
  field(0, name);
  field(100, "0000644");
  field(108, "0000000");
  field(116, "0000000");
  // Eleven octal sevens are 8589934591, one byte less than 8 GiB.
  field(124, "77777777777");
  field(136, "00000000000");
  // The checksum is summed with its own field filled with blanks, so they must be in place before
  // the loop.
  field(148, "        ");
  field(156, "0");
  field(257, "ustar");
  field(263, "00");
  unsigned sum = 0;
  for (char c : header) sum += static_cast<unsigned char>(c);
  char checksum[8];
  std::snprintf(checksum, sizeof checksum, "%06o", sum);
  // Six octal digits and the closing zero byte go in; the eighth byte keeps its blank.
  field(148, std::string(checksum, 7));
  return header;
}

// One whole bzip2 stream of the bytes, without padding after it.
std::string Bzip2Stream(const std::string& bytes) {
  struct archive* writer = archive_write_new();
  Must(archive_write_add_filter_bzip2(writer), writer);
  Must(archive_write_set_format_raw(writer), writer);
  // Without this the writer could pad the last block, and the padding would stand between streams
  // that WriteSlowTarBz2 joins.
  Must(archive_write_set_bytes_in_last_block(writer, 1), writer);
  // Data that does not compress grows a little, hence the spare room. If the buffer still ran out,
  // libarchive would report an error and Must would throw.
  std::string out(bytes.size() + 65536, '\0');
  size_t used = 0;
  Must(archive_write_open_memory(writer, out.data(), out.size(), &used), writer);
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_filetype(entry, AE_IFREG);
  Must(archive_write_header(writer, entry), writer);
  if (archive_write_data(writer, bytes.data(), bytes.size()) < 0) Must(ARCHIVE_FATAL, writer);
  archive_entry_free(entry);
  Must(archive_write_close(writer), writer);
  archive_write_free(writer);
  // used is final only after the close, which flushes the last compressed bytes.
  out.resize(used);
  return out;
}

}  // namespace

// Compresses 8 MiB of zeros once and repeats that stream, 128 times for each gigabyte, since
// joined bzip2 streams unpack as one. Only the header stream differs. Below 8 gigabytes the data
// ends before the size the tar header states.
void WriteSlowTarBz2(const std::string& hostPath, unsigned gigabytes) {
  std::string zeros = Bzip2Stream(std::string(8 << 20, '\0'));
  std::string bytes = Bzip2Stream(LargestTarHeader("ZEROS.DAT"));
  for (unsigned i = 0; i < gigabytes * 128; ++i) bytes += zeros;
  WriteBytes(hostPath, bytes);
}

namespace {

// One ARJ header: the mark, its size, the header, its CRC-32 and no
// extended header.
std::string ArjHeader(unsigned type, unsigned flags, const std::string& name, const std::string& bytes) {
  std::string header;
  header += static_cast<char>(30);  // the fixed part's size
  header += '\x0b';                 // made by version 11
  header += '\x01';                 // unpacks with version 1
  header += '\x02';                 // on Unix
  header += static_cast<char>(flags | 0x10);  // "/" parts the path
  header += '\0';                   // stored
  header += static_cast<char>(type);
  header += '\0';
  Put(header, 0x5A210000, 4);
  Put(header, bytes.size(), 4);
  Put(header, bytes.size(), 4);
  Put(header, host::Crc32(bytes), 4);
  Put(header, 0, 2);
  Put(header, 0644, 2);
  Put(header, 0, 2);
  // The first zero ends the name and the second is an empty comment.
  header += name + std::string(1, '\0') + std::string(1, '\0');
  std::string out;
  Put(out, 0xEA60, 2);
  // Counts the 30 fixed bytes, the name and the two zeros, so "MADE.ARJ" gives 40. The mark, this
  // size and the CRC are outside the count.
  Put(out, header.size(), 2);
  out += header;
  Put(out, host::Crc32(header), 4);
  Put(out, 0, 2);
  return out;
}

}  // namespace

std::string ArjBytes(const std::vector<FixtureMember>& members, unsigned flags) {
  // The archive's own header, type 2, comes before the members; the caller's flags go only to the
  // members.
  std::string out = ArjHeader(2, 0, "MADE.ARJ", "");
  for (const FixtureMember& member : members) {
    bool directory = member.kind == FixtureMember::Directory;
    out += ArjHeader(directory ? 3 : 0, flags, member.path, directory ? "" : member.bytes);
    if (!directory) out += member.bytes;
  }
  Put(out, 0xEA60, 2);
  // A header size of 0 after the mark ends the archive.
  Put(out, 0, 2);
  return out;
}

std::string ArcBytes(const std::vector<FixtureMember>& members) {
  std::string out;
  for (const FixtureMember& member : members) {
    // The name field is always 13 bytes, so a name is cut to 12 and at least one zero follows it.
    std::string name = member.path.substr(0, 12);
    out += '\x1A';
    out += '\x02';  // stored
    out += name + std::string(13 - name.size(), '\0');
    Put(out, member.bytes.size(), 4);
    Put(out, 0x5A21, 2);
    Put(out, 0, 2);
    Put(out, LzhCrc(member.bytes), 2);  // ARC's CRC-16 is LHA's
    Put(out, member.bytes.size(), 4);
    out += member.bytes;
  }
  // The mark followed by method 0 ends the archive.
  return out + "\x1A" + std::string(1, '\0');
}

namespace {

// One ZOO directory entry of type 2 (with a directory), its data stored.
std::string ZooEntry(const FixtureMember& member, std::size_t at, std::size_t next, bool deleted) {
  // Splits the path at its last slash: "SUB/DIR/A.TXT" gives the directory "SUB/DIR" and the name
  // "A.TXT". Without a slash the directory is empty.
  std::size_t slash = member.path.rfind('/');
  std::string directory = slash == std::string::npos ? "" : member.path.substr(0, slash);
  std::string name = member.path.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 12);
  std::string variable = std::string(1, '\0') + static_cast<char>(directory.size()) + directory + std::string(8, '\0');
  std::string entry;
  Put(entry, 0xFDC4A7DC, 4);
  entry += '\2';  // type 2
  entry += '\0';  // stored
  Put(entry, next, 4);
  // The fixed part is 56 bytes. A first entry at 34 with directory "SUB" has a variable part of
  // 13, so its data starts at 34 + 56 + 13 = 103.
  Put(entry, at + 56 + variable.size(), 4);  // where its data is
  Put(entry, 0x5A21, 2);
  Put(entry, 0, 2);
  Put(entry, LzhCrc(member.bytes), 2);  // ZOO's CRC-16 is LHA's
  Put(entry, member.bytes.size(), 4);
  Put(entry, member.bytes.size(), 4);
  entry += std::string("\2\0", 2);
  entry += static_cast<char>(deleted ? 1 : 0);
  entry += '\0';
  Put(entry, 0, 4);
  Put(entry, 0, 2);
  entry += name + std::string(13 - name.size(), '\0');
  Put(entry, variable.size(), 2);
  entry += '\x7F';  // no time zone
  Put(entry, 0, 2);
  return entry + variable + member.bytes;
}

}  // namespace

std::string ZooBytes(const std::vector<FixtureMember>& members, const std::vector<bool>& deleted) {
  constexpr std::size_t kStart = 34;
  // The explicit length keeps the two zero bytes, at which a plain literal would stop.
  std::string out = std::string("ZOO 2.10 Archive.\x1A\0\0", 20);
  Put(out, 0xFDC4A7DC, 4);
  Put(out, kStart, 4);
  // The negated start offset lets a reader check the header, as the two fields add up to 0 in 32
  // bits.
  Put(out, -static_cast<std::uint32_t>(kStart), 4);
  out += std::string("\2\0", 2);
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::size_t at = out.size();
    // Built once only to learn its length, which does not depend on the next offset, then again
    // with the offset filled in. A deleted list shorter than members leaves the rest undeleted.
    std::string entry = ZooEntry(members[i], at, 0, i < deleted.size() && deleted[i]);
    std::string placed = ZooEntry(members[i], at, at + entry.size(), i < deleted.size() && deleted[i]);
    out += placed;
  }
  std::string end;
  Put(end, 0xFDC4A7DC, 4);
  end += '\1';
  return out + end + std::string(46, '\0');  // the entry that ends the chain: no next
}

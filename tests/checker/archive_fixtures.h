// Hostile archives for the checker's tests, written byte by byte or through
// libarchive's writer, so members no archiver would make can be had.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FixtureMember {
  enum Kind { File, Directory, SymbolicLink, HardLink, Fifo, CharDevice };
  std::string path;
  std::string bytes;   // a file's contents
  Kind kind = File;
  std::string target{};  // what a link points to
};

// A ZIP ("zip") or POSIX TAR ("tar") archive holding the members in order,
// names twice included.
void WriteFixtureArchive(const std::string& hostPath, const std::string& format,
                         const std::vector<FixtureMember>& members);

// A ZIP of one deflated member of `realSize` zero bytes (1 + a multiple of
// 258) whose local header and central directory both state `statedSize`.
void WriteZeroBomb(const std::string& hostPath, const std::string& name, std::uint64_t realSize,
                   std::uint32_t statedSize);

// A ZIP of one stored member whose central directory states another
// unpacked size than its local header.
void WriteZipWithLyingHeader(const std::string& hostPath, const std::string& name, const std::string& bytes);

// An LZH archive of stored (-lh0-) members with level-0 headers, as DOS
// archivers wrote them ("\\" between the parts of a path), members in order.
void WriteLzhArchive(const std::string& hostPath, const std::vector<FixtureMember>& members);

// A ZIP of stored members, each named one way in its local header and
// another in the central directory.
struct NamedTwice {
  std::string centralName, localName, bytes;
};
void WriteZipWithLocalNames(const std::string& hostPath, const std::vector<NamedTwice>& members);

// A ZIP of stored members, each with its own flags and extra fields in
// either header; a member may be left out of the central directory.
struct RawZipMember {
  std::string name, bytes;
  std::string localName{};  // empty for the same as the central directory's
  std::uint16_t localFlags = 0, centralFlags = 0;
  std::string localExtra{}, centralExtra{};
  bool inCentral = true;
};
std::string RawZipBytes(const std::vector<RawZipMember>& members);

// One extra field: its tag, its size and the data.
std::string ZipExtraField(std::uint16_t tag, const std::string& data);

// An Info-ZIP Unicode path field whose check value is that of `rawName`.
std::string UnicodePathField(const std::string& rawName, const std::string& unicodeName);

// A cabinet of one stored folder holding the members (at most 32 KiB in
// all). No tool here writes CAB.
std::string CabBytes(const std::vector<std::pair<std::string, std::string>>& members);

// A bzip2-compressed TAR whose one member states 8 GiB and holds zeros, in
// concatenated bzip2 streams of 8 MiB each: a listing must decompress
// about `gigabytes` GiB to pass over it, which takes seconds per GiB. The
// file itself is a few hundred bytes per GiB.
void WriteSlowTarBz2(const std::string& hostPath, unsigned gigabytes);

// An ARJ of stored members (a directory member as ARJ marks one), each
// header with the given flags (1 marks it encrypted). Unlike the arj
// program, it writes a name twice when asked.
std::string ArjBytes(const std::vector<FixtureMember>& members, unsigned flags = 0);

// An ARC of stored members (DOS names of at most 12 characters), names
// twice included. No tool here writes ARC.
std::string ArcBytes(const std::vector<FixtureMember>& members);

// A ZOO of stored members, each of which may be marked deleted (as zoo
// marks the older one of a name it adds again). No tool here writes ZOO.
std::string ZooBytes(const std::vector<FixtureMember>& members, const std::vector<bool>& deleted = {});

// Hostile archives for the checker's tests, written byte by byte or through
// libarchive's writer, so members no archiver would make can be had.
#pragma once

#include <cstdint>
#include <string>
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

// A ZIP of stored members, each named one way in its local header and
// another in the central directory.
struct NamedTwice {
  std::string centralName, localName, bytes;
};
void WriteZipWithLocalNames(const std::string& hostPath, const std::vector<NamedTwice>& members);

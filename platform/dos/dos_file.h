// DOS file handles over host descriptors: open (mode 42h, read/write,
// deny-none), create (truncating), block read and write, seek, close.
// Device names behave as DOS devices: NUL discards and reads empty, CON is the
// local screen (standard output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_path.h"

namespace dos {

struct DosFile {
  int fd = -1;
  Device device = Device::None;
};

int OpenFile(std::string_view dosPath, DosFile& file);    // read/write; read-only file: 5
int CreateFile(std::string_view dosPath, DosFile& file);  // existing file truncated
// Reads up to count bytes; fewer at the end of the file is no error here
// (got tells; callers that need the full count report 100).
int ReadBlock(DosFile& file, void* buffer, std::size_t count, std::size_t& got);
// Writes all count bytes or fails: disk full or the file-size limit give 101.
int WriteBlock(DosFile& file, const void* buffer, std::size_t count, std::size_t& written);
int SeekFile(DosFile& file, std::uint64_t position);
int FileSize(DosFile& file, std::uint64_t& size);
int CloseFile(DosFile& file);

}  // namespace dos

// DOS file handles over host descriptors: open (mode 42h, read/write,
// deny-none), create (truncating), block read and write, seek, close.
// Device names behave as DOS devices: NUL discards and reads empty, CON is the
// local screen (standard output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"
#include "platform/dos/held_dir.h"

namespace dos {

struct DosFile {
  int fd = -1;
  Device device = Device::None;
};

int OpenFile(std::string_view dosPath, DosFile& file);    // read/write; read-only file: 5
int CreateFile(std::string_view dosPath, DosFile& file);  // existing file truncated
// Opens the entry of that host name in a held directory for reading, never
// through a link; 2 when it is gone.
int OpenEntryForReading(const HeldDir& directory, std::string_view hostName, DosFile& file);
// Removes the entry of that host name itself (a link, not what it names).
int DeleteEntry(const HeldDir& directory, std::string_view hostName);
// Copies `size` bytes from the read position of one disk file to the end
// of another inside the kernel, no buffer of ours between them. Returns 0,
// 101 when the destination cannot take them, 17 when the kernel cannot
// copy between these two (the caller copies through a buffer then, from
// where this stopped), or another DOS error; `copied` counts what arrived.
int CopyFileData(DosFile& from, DosFile& to, std::uint64_t size, std::uint64_t& copied);
// The device and inode of an open file.
int IdOfFile(const DosFile& file, FileId& id);
// Opens an existing file like OpenFile, but every write goes to the end of
// the file as it is at that moment, in one piece: several processes may add
// lines to one file without writing over each other.
int OpenFileForAppend(std::string_view dosPath, DosFile& file);
// Creates a file to append to; one that another process created a moment
// ago is opened as it is, never truncated.
int CreateFileForAppend(std::string_view dosPath, DosFile& file);
// The host path that an appending file was opened at (device names: empty).
std::string AppendPathOf(std::string_view dosPath);
// When hostPath no longer names the open file (it was renamed or removed,
// as a log rotation does), the file now at hostPath takes its place,
// created when missing; the old one is closed. Devices stay as they are.
// `opened` keeps what the open file is between calls (empty at first), so
// each call looks only at the path.
int FollowRenamedFile(DosFile& file, const std::string& hostPath, FileId& opened);
// Reads up to count bytes; fewer at the end of the file is no error here
// (got tells; callers that need the full count report 100).
int ReadBlock(DosFile& file, void* buffer, std::size_t count, std::size_t& got);
// Writes all count bytes or fails: disk full or the file-size limit give 101.
int WriteBlock(DosFile& file, const void* buffer, std::size_t count, std::size_t& written);
int SeekFile(DosFile& file, std::uint64_t position);
int FileSize(DosFile& file, std::uint64_t& size);
int CloseFile(DosFile& file);
// Cuts the file back to its first `size` bytes.
int TruncateFile(DosFile& file, std::uint64_t size);
// An exclusive lock on the file itself, held until UnlockFile or the close;
// it binds only processes that ask for it too. Devices need none.
int LockFile(DosFile& file);
void UnlockFile(DosFile& file);

}  // namespace dos

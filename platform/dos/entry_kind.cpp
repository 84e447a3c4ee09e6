/*
 * Turns stat records into EntryInfo values. InfoOfEntry looks a name up through the directory's
 * descriptor, while EntryInfoOf serves callers that already have a record.
 */
#include "platform/dos/entry_kind.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"

namespace dos {

EntryKind EntryKindOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return EntryKind::Link;
  if (S_ISFIFO(info.st_mode)) return EntryKind::Fifo;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return EntryKind::Device;
  if (S_ISSOCK(info.st_mode)) return EntryKind::Socket;
  // Directories must be sorted out before the link count is read, because they commonly have more
  // than one link and would pass for shared files.
  if (S_ISDIR(info.st_mode)) return EntryKind::Directory;
  return info.st_nlink > 1 ? EntryKind::SharedFile : EntryKind::File;
}

EntryInfo InfoOfEntry(const HeldDir& dir, std::string_view hostName) {
  EntryInfo entry;
  if (dir.error != kOk) {
    // The other fields keep their defaults, kind File among them, so a caller has to check the
    // error first.
    entry.error = dir.error;
    return entry;
  }
  struct stat info {};
  if (fstatat(dir.fd, std::string(hostName).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    entry.error = errno == ENOENT ? kFileNotFound : ErrorFromErrno(errno);
    return entry;
  }
  return EntryInfoOf(info);
}

EntryInfo EntryInfoOf(const struct stat& info) {
  EntryInfo entry;
  entry.kind = EntryKindOf(info);
  entry.readOnly = IsReadOnly(info);
  entry.permissions = info.st_mode & 0777;
  entry.setIdOrSticky = (info.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) != 0;
  entry.id = IdOf(info);
  // Other kinds keep size 0; for a link st_size would be the length of its target text.
  if (S_ISREG(info.st_mode)) entry.size = static_cast<std::uint64_t>(info.st_size);
  return entry;
}

}  // namespace dos

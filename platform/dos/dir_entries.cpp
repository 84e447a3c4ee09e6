/*
 * Walks a directory's raw records, fetched in batches of up to 32 KB, and passes each name on as a
 * view into the batch buffer, which the next batch overwrites; NamesFrom therefore copies.
 */
#include "platform/dos/dir_entries.h"

#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace dos {

int NamesFrom(int listFd, std::vector<std::string>& names) {
  return EachNameFrom(listFd, [&names](std::string_view name) { names.emplace_back(name); });
}

int EachNameFrom(int listFd, const std::function<void(std::string_view)>& visit) {
  alignas(dirent64) char buffer[32768];
  for (;;) {
    ssize_t got = getdents64(listFd, buffer, sizeof buffer);
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      dirent64 entry;
      // Copies only the fixed header: a record is usually shorter than a whole dirent64, and a
      // full copy could run past the buffer.
      std::memcpy(&entry, buffer + at, offsetof(dirent64, d_name));
      std::string_view name(buffer + at + offsetof(dirent64, d_name));
      if (name != "." && name != "..") visit(name);
      at += entry.d_reclen;
    }
  }
}

}  // namespace dos

/*
 * Chooses a description by name first and reads it second: the whole directory is ranked, then
 * only the winner is opened. Both steps go through the held directory's descriptor, not through a
 * path. If the winner turns out not to be a plain file, the result is nothing; the next best name
 * is not tried.
 */
#include "platform/host/description_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ascii.h"

namespace host {
namespace {

// The name of the best-ranked description in the directory, or "".
std::string BestDescriptionName(const dos::HeldDir& dir) {
  // A separate descriptor, because closedir closes the one fdopendir took over; dir.fd stays open
  // for the later openat.
  int fd = openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "";
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    close(fd);
    return "";
  }
  std::string best;
  int bestRank = 0;
  while (const dirent* entry = readdir(stream)) {
    int rank = DescriptionRank(entry->d_name);
    // A tie keeps the entry readdir gave first, as with FILE_ID.DIZ beside file_id.diz.
    if (rank != 0 && (bestRank == 0 || rank < bestRank)) {
      best = entry->d_name;
      bestRank = rank;
    }
  }
  closedir(stream);
  return best;
}

std::optional<std::string> ReadPlainFile(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text(kDescriptionLimit, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    ssize_t count = read(fd, text.data() + got, text.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  text.resize(got);
  return text;
}

}  // namespace

int DescriptionRank(std::string_view name) {
  std::string upper = UpperStr(name);
  if (upper == "FILE_ID.DIZ") return 1;
  if (upper == "DESC.SDI") return 2;
  return 0;
}

std::optional<std::string> ReadDescriptionFile(const dos::HeldDir& dir) {
  std::string name = BestDescriptionName(dir);
  if (name.empty()) return std::nullopt;
  // O_NONBLOCK lets the open of a FIFO return at once; ReadPlainFile's fstat then turns it away.
  int fd = openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text = ReadPlainFile(fd);
  close(fd);
  return text;
}

}  // namespace host

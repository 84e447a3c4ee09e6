#include "platform/dos/dos_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_error.h"
#include "platform/dos/durable_name.h"
#include "platform/dos/rename_at.h"

namespace dos {
namespace {

// Other checkers may take a free name between the look and the move.
constexpr int kPlaceAttempts = 20;

int Taken(int err) { return err == EEXIST ? kFileExists : ErrorFromErrno(err); }

int MakeLike(const HeldDir& from, const std::string& hostName, const struct stat& info, const HeldDir& to,
             const MoveTarget& target) {
  if (target.replaces) unlinkat(to.fd, target.name.c_str(), 0);
  if (S_ISLNK(info.st_mode)) {
    char text[PATH_MAX];
    ssize_t length = readlinkat(from.fd, hostName.c_str(), text, sizeof text - 1);
    if (length < 0) return ErrorFromErrno(errno);
    text[length] = '\0';
    return symlinkat(text, to.fd, target.name.c_str()) == 0 ? kOk : Taken(errno);
  }
  mode_t mode = info.st_mode & (S_IFMT | 0777);
  if (mknodat(to.fd, target.name.c_str(), mode, info.st_rdev) != 0) return Taken(errno);
  // The new entry got the umask; it keeps the source's bits instead.
  return fchmodat(to.fd, target.name.c_str(), mode & 0777, 0) == 0 ? kOk : ErrorFromErrno(errno);
}

// Finds the name and places the entry under it, again with a new name
// while another process takes the chosen one first.
template <typename PlaceUnder>
int PlaceWithRules(const HeldDir& to, const std::string& hostName, const MoveRules& rules, Placed& placed,
                   PlaceUnder place) {
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    MoveTarget target = TargetIn(to, hostName, rules);
    if (target.error != kOk) return target.error;
    int error = place(target);
    if (error == kFileExists) continue;
    if (error != kOk) return error;
    RemoveReplacedTwins(to, target);
    placed.name = target.name;
    return kOk;
  }
  return kAccessDenied;
}

}  // namespace

int RenameEntry(const HeldDir& from, const std::string& hostName, const EntryInfo& entry, const HeldDir& to,
                const MoveRules& rules, Placed& placed) {
  if (from.error != kOk) return from.error;
  if (to.error != kOk) return to.error;
  if (entry.error != kOk) return entry.error;
  if (entry.id.device != to.id.device) return kNotSameDevice;
  bool plain = entry.kind == EntryKind::File || entry.kind == EntryKind::SharedFile;
  if (plain && entry.setIdOrSticky && fchmodat(from.fd, hostName.c_str(), entry.permissions, 0) != 0) {
    return ErrorFromErrno(errno);
  }
  placed.id = entry.id;
  // Two mounts of one file system cannot rename between them: EXDEV, and
  // the caller copies.
  int error = PlaceWithRules(to, hostName, rules, placed, [&](const MoveTarget& target) {
    return RenameAt(from.fd, hostName.c_str(), to.fd, target.name.c_str(), target.replaces);
  });
  if (error != kOk) return error;
  // A rename keeps the sender's date; the entry is new in `to` and takes the
  // time of the move, as a copy would, so that listings by date show it.
  // The move has happened by now: an entry whose date its owner alone may
  // set (another user's) stays moved with its old date.
  utimensat(to.fd, placed.name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
  return kOk;
}

int PlaceCopy(const DosFile& file, const TempFile& temp, unsigned permissions, const HeldDir& to,
              const std::string& hostName, const MoveRules& rules, Placed& placed) {
  if (fchmod(file.fd, permissions & 0777) != 0) return ErrorFromErrno(errno);
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return ErrorFromErrno(errno);
  placed.id = IdOf(info);
  // A crash never leaves an empty file under the name, nor loses the name,
  // once the caller has removed the source.
  return NameDurably(file.fd, to.fd, [&] {
    return PlaceWithRules(to, hostName, rules, placed, [&](const MoveTarget& target) {
      return NameTempFile(file, temp, to, target.name, target.replaces);
    });
  });
}

int RemakeEntry(const HeldDir& from, const std::string& hostName, const HeldDir& to, const MoveRules& rules,
                Placed& placed) {
  if (to.error != kOk) return to.error;
  struct stat info {};
  if (fstatat(from.fd, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? kFileNotFound : ErrorFromErrno(errno);
  }
  int error = PlaceWithRules(to, hostName, rules, placed,
                             [&](const MoveTarget& target) { return MakeLike(from, hostName, info, to, target); });
  if (error != kOk) return error;
  struct stat made {};
  if (fstatat(to.fd, placed.name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0) placed.id = IdOf(made);
  return kOk;
}

}  // namespace dos

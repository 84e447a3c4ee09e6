/*
 * Chooses the name an entry will take in a held directory. TargetIn lists the clashing names once,
 * then answers with the wanted name, free or to be replaced, or with a numbered one; it changes
 * nothing on disk. RemoveReplacedTwins belongs after the entry has been placed, so the older
 * entries go last.
 */
#include "platform/dos/move_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/ascii.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/name_clashes.h"
#include "platform/dos/path_walk.h"
#include "platform/dos/temp_files.h"

namespace dos {
namespace {

constexpr unsigned kMostNumbers = 99999;

// A slash would lead into another directory, and a NUL would cut the name short when it is passed
// on as a C string.
bool IsUsableName(const std::string& name) {
  return !IsDirectoryReference(name) && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Names are compared in upper case, then files by device and inode, so a file in the keep list is
// recognised under whatever name it has here.
bool Kept(const HeldDir& to, const std::string& twin, const MoveRules& rules) {
  if (std::find(rules.keepNames.begin(), rules.keepNames.end(), UpperStr(twin)) != rules.keepNames.end()) {
    return true;
  }
  struct stat info {};
  if (fstatat(to.fd, twin.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return std::find(rules.keep.begin(), rules.keep.end(), IdOf(info)) != rules.keep.end();
}

// A name that does not exist is no obstacle and gives kOk.
int Replaceable(const HeldDir& to, const std::string& twin) {
  struct stat info {};
  if (fstatat(to.fd, twin.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? kOk : ErrorFromErrno(errno);
  }
  return S_ISDIR(info.st_mode) || IsReadOnly(info) ? kAccessDenied : kOk;
}

// A numbered name is free when no entry holds it, case not counted.
bool IsFree(const HeldDir& to, const NameClashes& clashes, const std::string& name) {
  struct stat info {};
  // The upper-case set catches a GAME~1.ZIP that the host would tell apart from game~1.zip. Only
  // ENOENT proves a name free; any other failure counts as taken.
  return clashes.numbered.count(UpperStr(name)) == 0 &&
         fstatat(to.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

MoveTarget FreeName(const HeldDir& to, const NameClashes& clashes, const std::string& hostName) {
  for (unsigned number = 1; number <= kMostNumbers; ++number) {
    std::string name = NumberedName(hostName, number);
    if (IsFree(to, clashes, name)) return MoveTarget{kOk, name, false, {}};
  }
  return MoveTarget{kAccessDenied, {}, false, {}};
}

}  // namespace

std::string NumberedName(std::string_view hostName, unsigned number) {
  // The search starts at index 1, so ".profile" has no extension, while "archive.tar.gz" becomes
  // "archive~1.tar.gz".
  std::size_t dot = hostName.find('.', 1);
  std::string_view stem = hostName.substr(0, dot);
  std::string_view rest = dot == std::string_view::npos ? std::string_view() : hostName.substr(dot);
  std::string suffix = "~" + std::to_string(number);
  // The stem is cut so that the result fits NAME_MAX. With 255, a stem of 250 characters, ".txt"
  // and "~1" leave room for 249. The cap keeps the unsigned subtraction from wrapping and leaves
  // at least one character of the stem.
  std::size_t room = NAME_MAX - std::min<std::size_t>(NAME_MAX - 1, suffix.size() + rest.size());
  return std::string(stem.substr(0, std::max<std::size_t>(room, 1))) + suffix + std::string(rest);
}

MoveTarget TargetIn(const HeldDir& to, const std::string& hostName, const MoveRules& rules) {
  if (to.error != kOk) return MoveTarget{to.error, {}, false, {}};
  if (!IsUsableName(hostName)) return MoveTarget{kPathNotFound, {}, false, {}};
  NameClashes clashes = ClashesIn(to.fd, hostName);
  if (clashes.error != kOk) return MoveTarget{clashes.error, {}, false, {}};
  std::vector<std::string>& twins = clashes.twins;
  // A caller's file of the temporary files' shape would be taken for a
  // stale one and removed at the next start.
  if (IsTempFileName(hostName)) return FreeName(to, clashes, hostName);
  if (twins.empty()) return MoveTarget{kOk, hostName, false, {}};
  // One twin that must stay is enough to send the entry to a numbered name, and then none of the
  // twins is replaced.
  bool keepAll = !rules.replaceEarlier ||
                 std::any_of(twins.begin(), twins.end(), [&](const std::string& t) { return Kept(to, t, rules); });
  if (keepAll) return FreeName(to, clashes, hostName);
  for (const std::string& twin : twins) {
    // Every twin is checked before a target is returned, so a refusal comes while all of them are
    // still in place.
    if (int refused = Replaceable(to, twin); refused != kOk) return MoveTarget{refused, {}, false, {}};
  }
  // The twins may differ from hostName in case, so the exact name is checked as well.
  if (int refused = Replaceable(to, hostName); refused != kOk) return MoveTarget{refused, {}, false, {}};
  return MoveTarget{kOk, hostName, true, std::move(twins)};
}

void RemoveReplacedTwins(const HeldDir& to, const MoveTarget& target) {
  for (const std::string& twin : target.twins) {
    // The twin spelled exactly like the target is by now the new entry and must not be unlinked.
    if (twin != target.name) unlinkat(to.fd, twin.c_str(), 0);
  }
}

}  // namespace dos

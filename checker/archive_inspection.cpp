#include "checker/archive_inspection.h"

#include <limits>
#include <unordered_set>

#include "platform/ascii.h"
#include "platform/host/screen_text_filter.h"

namespace {

using host::ArchiveMember;
using host::MemberKind;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
}

struct Walk {
  const UnpackLimits& limits;
  std::unordered_set<std::string> filePaths;
  std::uint64_t members = 0;
  std::uint64_t bytes = 0;
};

Inspection Held(int status, std::string_view reason, std::string_view memberPath) {
  return Inspection{status, std::string(reason) + ": " + host::ScreenLineText(memberPath), {}, {}};
}

void AddBytes(std::uint64_t& total, std::uint64_t more) {
  total = more > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                   : total + more;
}

Inspection CheckMember(Walk& walk, const ArchiveMember& member) {
  std::optional<std::string> path = UnpackedPath(member.path);
  bool directory = member.kind == MemberKind::Directory;
  if (!path || (path->empty() && !directory)) return Held(kHeldUnsafePath, "unsafe member path", member.path);
  if (member.kind == MemberKind::SymbolicLink || member.kind == MemberKind::HardLink) {
    return Held(kHeldLinkMember, "link member", member.path);
  }
  if (member.kind == MemberKind::Special) return Held(kHeldSpecialMember, "device, FIFO or socket member", member.path);
  if (!directory && !walk.filePaths.insert(*path).second) {
    return Held(kHeldDuplicateMember, "member named twice", member.path);
  }
  ++walk.members;
  if (walk.limits.MaxEntries > 0 && walk.members > walk.limits.MaxEntries) {
    return Held(kHeldTooManyEntries, "more members than MERVO_MAX_ENTRIES allows, at", member.path);
  }
  if (member.kind == MemberKind::File && member.size) AddBytes(walk.bytes, *member.size);
  if (walk.limits.MaxUnpacked > 0 && walk.bytes > walk.limits.MaxUnpacked) {
    return Held(kHeldTooLarge, "more bytes than MERVO_MAX_UNPACKED allows, at", member.path);
  }
  return {};
}

}  // namespace

std::optional<std::string> UnpackedPath(std::string_view memberPath) {
  if (HasDrive(memberPath) || (!memberPath.empty() && IsSeparator(memberPath.front()))) return std::nullopt;
  std::string path;
  std::size_t at = 0;
  while (at <= memberPath.size()) {
    std::size_t end = at;
    while (end < memberPath.size() && !IsSeparator(memberPath[end])) ++end;
    std::string_view part = memberPath.substr(at, end - at);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!path.empty()) path += '/';
      for (char c : part) path += UpperAscii(c);
    }
    at = end + 1;
  }
  return path;
}

Inspection InspectMembers(const host::ArchiveListing& listing, const UnpackLimits& limits) {
  for (const std::vector<ArchiveMember>* members : {&listing.members, &listing.alsoZip}) {
    Walk walk{limits, {}, 0, 0};
    for (const ArchiveMember& member : *members) {
      Inspection found = CheckMember(walk, member);
      if (found.Status != 0) return found;
    }
  }
  if (listing.outcome == host::ListingOutcome::Doubtful) {
    return Inspection{kHeldDoubtfulListing, "the listing came with a warning: " + host::ScreenLineText(listing.complaint), {}, {}};
  }
  return {};
}

Inspection InspectArchive(const std::string& archiveHostPath, const UnpackLimits& limits) {
  std::size_t stopAfter = 0;
  if (limits.MaxEntries > 0 && limits.MaxEntries < std::numeric_limits<std::size_t>::max()) {
    stopAfter = static_cast<std::size_t>(limits.MaxEntries) + 1;
  }
  host::ArchiveListing listing = host::ListArchive(archiveHostPath, stopAfter);
  Inspection inspection = InspectMembers(listing, limits);
  for (host::ArchiveMember& member : listing.members) {
    if (member.kind == host::MemberKind::File) inspection.Files.push_back(std::move(member));
  }
  if (!listing.description.empty()) inspection.Description = std::move(listing.description);
  return inspection;
}

#include "checker/archive_inspection.h"

#include <limits>
#include <memory>
#include <unordered_set>

#include "checker/archive_formats.h"
#include "checker/archive_further_in.h"
#include "checker/test_dir_marker.h"
#include "platform/ascii.h"
#include "platform/host/listing_child.h"
#include "platform/host/screen_text_filter.h"

namespace {

using host::ArchiveListing;
using host::ArchiveMember;
using host::ListingOutcome;
using host::MemberKind;

constexpr std::uint64_t kNestedBytesWithoutLimit = std::uint64_t{1} << 30;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
}

// The counts run over every level of nesting.
struct Walk {
  const UnpackLimits& limits;
  std::uint64_t members = 0;
  std::uint64_t bytes = 0;
};

// Looks a name up by a view of it, without making a string of it first.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

// The names one member list has used, as unpacked: a directory is also
// every directory above a member.
struct Names {
  NameSet files;
  NameSet directories;
};

// Where in the upload a listing lies: "" for the upload itself, else
// " in INNER.ZIP in OUTER.ZIP".
struct Level {
  std::string where;
  bool top = true;
};

Inspection Held(int status, std::string_view reason, std::string_view memberPath, const Level& level) {
  return Inspection{status, std::string(reason) + ": " + host::ScreenLineText(std::string(memberPath) + level.where), {}, {}, {}};
}

void AddBytes(std::uint64_t& total, std::uint64_t more) {
  total = more > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                   : total + more;
}

bool IsMarker(const std::string& path) {
  static const std::string marker = UpperStr(kTestDirMarker);
  return path == marker;
}

std::uint64_t DirectoryParts(const std::string& path) {
  std::uint64_t parts = 0;
  for (char c : path) parts += c == '/' ? 1 : 0;
  return parts;
}

// A file and a directory of one name are twins: an unpacker writes one and
// then replaces it with the other. The directories above a member count.
// A directory already noted had every directory above it noted and checked
// with it, so the climb from the member upwards ends at the first one.
bool HasTwinAbove(Names& names, std::string_view path) {
  for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos; slash = path.rfind('/')) {
    path = path.substr(0, slash);
    if (names.files.contains(path)) return true;
    if (names.directories.contains(path)) return false;
    names.directories.emplace(path);
  }
  return false;
}

Inspection CheckName(Names& names, const ArchiveMember& member, std::string path, const Level& level) {
  bool directory = member.kind == MemberKind::Directory;
  if (level.top && IsMarker(path)) return Held(kHeldUnsafePath, "member named like the test directory's marker", member.path, level);
  if (member.kind == MemberKind::SymbolicLink || member.kind == MemberKind::HardLink) {
    return Held(kHeldLinkMember, "link member", member.path, level);
  }
  if (member.kind == MemberKind::Special) return Held(kHeldSpecialMember, "device, FIFO or socket member", member.path, level);
  bool twin = false;
  if (directory) {
    twin = names.files.contains(path);
    auto [noted, added] = names.directories.insert(std::move(path));
    twin = twin || (added && HasTwinAbove(names, *noted));
  } else {
    auto [noted, added] = names.files.insert(std::move(path));
    if (!added) return Held(kHeldDuplicateMember, "member named twice", member.path, level);
    twin = names.directories.contains(*noted) || HasTwinAbove(names, *noted);
  }
  if (twin) return Held(kHeldDuplicateMember, "a file and a directory of one name", member.path, level);
  return {};
}

Inspection CheckMember(Walk& walk, Names& names, const ArchiveMember& member, const Level& level) {
  std::optional<std::string> path = UnpackedPath(member.path);
  bool directory = member.kind == MemberKind::Directory;
  if (!path || (path->empty() && !directory)) return Held(kHeldUnsafePath, "unsafe member path", member.path, level);
  std::uint64_t parts = DirectoryParts(*path);
  if (!path->empty()) {
    if (Inspection named = CheckName(names, member, std::move(*path), level); named.Status != 0) return named;
  }
  if (member.encrypted) return Held(kHeldEncrypted, "encrypted member", member.path, level);
  ++walk.members;
  if (walk.limits.MaxEntries > 0 && walk.members > walk.limits.MaxEntries) {
    return Held(kHeldTooManyEntries, "more members than MERVO_MAX_ENTRIES allows, at", member.path, level);
  }
  if (member.kind == MemberKind::File && member.size) AddBytes(walk.bytes, *member.size);
  if (walk.limits.MaxUnpacked > 0 && walk.bytes > walk.limits.MaxUnpacked) {
    return Held(kHeldTooLarge, "more bytes than MERVO_MAX_UNPACKED allows, at", member.path, level);
  }
  if (!directory && walk.limits.MaxDepth > 0 && parts > walk.limits.MaxDepth) {
    return Held(kHeldTooDeep, "a path deeper than MERVO_MAX_DEPTH allows", member.path, level);
  }
  return {};
}

Inspection InspectLevel(const ArchiveListing& listing, Walk& walk, const Level& level);

Inspection InspectNested(const ArchiveListing& nested, Walk& walk, const Level& outer) {
  Level level{" in " + nested.memberPath + outer.where, false};
  if (nested.outcome == ListingOutcome::TooDeep) {
    return Held(kHeldNestedTooDeep, "archives nested deeper than MERVO_MAX_NESTING allows, at", nested.memberPath, outer);
  }
  if (nested.outcome == ListingOutcome::TooLarge) {
    return Held(kHeldTooLarge, "a nested archive too large to be read, at", nested.memberPath, outer);
  }
  return InspectLevel(nested, walk, level);
}

Inspection CheckMembers(const std::vector<ArchiveMember>& members, Walk& walk, const Level& level) {
  Names names;
  for (const ArchiveMember& member : members) {
    Inspection found = CheckMember(walk, names, member, level);
    if (found.Status != 0) return found;
  }
  return {};
}

// One archive by its head and a ZIP whose end record closes the file is two
// in one: the head's engine (or, for a nested one, the unpacked file's
// scan) takes only its own part, and the scanner reads the file as that
// format too, so the ZIP's content is never seen. A ZIP stored as the last
// member is followed by the archive's own end, and a head that is no
// archive (a self-extractor's code) leaves the file a ZIP.
Inspection TwoArchivesInOne(const ArchiveListing& listing, const Level& level) {
  if (listing.alsoZip.empty() || !listing.alsoZipClosesFile || listing.format == host::ArchiveFormat::Zip) return {};
  bool compressed = listing.format == host::ArchiveFormat::None;
  std::string reason = compressed ? "a ZIP behind compressed data that holds no archive"
                                  : "a ZIP behind the " + std::string(FormatName(listing.format)) + " archive";
  if (level.top) reason += compressed ? ", which the scan does not see" : " that its engine does not unpack";
  return Inspection{kHeldNotFullyUnpacked, reason + host::ScreenLineText(level.where), {}, {}, {}};
}

// Bytes behind an archive's stated end are no part of it: its engine
// leaves them and the scanner reads the file as that archive, while
// another unpacker may find an archive there.
Inspection DataBehindEnd(const ArchiveListing& listing, const Level& level) {
  if (listing.bytesBehindEnd == 0) return {};
  return Inspection{kHeldNotFullyUnpacked,
                    "data behind the end of the " + std::string(FormatName(listing.format)) + " archive" +
                        host::ScreenLineText(level.where),
                    {}, {}, {}};
}

// The ZIP behind another archive is the same upload seen by another
// unpacker: its members count from where the listing's own began.
Inspection InspectLevel(const ArchiveListing& listing, Walk& walk, const Level& level) {
  Walk zipWalk = walk;
  if (Inspection found = CheckMembers(listing.members, walk, level); found.Status != 0) return found;
  if (Inspection found = CheckMembers(listing.alsoZip, zipWalk, level); found.Status != 0) return found;
  for (const ArchiveListing& nested : listing.nested) {
    Inspection found = InspectNested(nested, walk, level);
    if (found.Status != 0) return found;
  }
  std::string where = host::ScreenLineText(level.where);
  if (listing.encrypted) return Inspection{kHeldEncrypted, "encrypted headers" + where, {}, {}, {}};
  if (listing.outcome == ListingOutcome::Doubtful) {
    return Inspection{kHeldDoubtfulListing, "the listing came with a warning" + where + ": " + host::ScreenLineText(listing.complaint), {}, {}, {}};
  }
  if (Inspection found = TwoArchivesInOne(listing, level); found.Status != 0) return found;
  return DataBehindEnd(listing, level);
}

host::ListingLimits ListingLimitsOf(const UnpackLimits& limits) {
  host::ListingLimits listing;
  if (limits.MaxEntries > 0 && limits.MaxEntries < std::numeric_limits<std::size_t>::max()) {
    listing.stopAfter = static_cast<std::size_t>(limits.MaxEntries) + 1;
  }
  listing.nestedBytes = limits.MaxUnpacked > 0 ? limits.MaxUnpacked : kNestedBytesWithoutLimit;
  listing.nesting = limits.MaxNesting;
  return listing;
}

}  // namespace

std::optional<std::string> UnpackedPath(std::string_view memberPath) {
  if (HasDrive(memberPath) || (!memberPath.empty() && IsSeparator(memberPath.front()))) return std::nullopt;
  // Each part is copied in capitals, with a "/" before all but the first;
  // the path never grows longer than the member's, so it is sized once.
  // Only ASCII letters are folded: the engines write every other byte of a
  // name as it is, recoding no code page and folding no other letter, so
  // two names that differ only in the case of a letter with an umlaut (in
  // UTF-8 or a code page) unpack as two files, both scanned.
  std::string path(memberPath.size(), '\0');
  std::size_t length = 0;
  for (std::size_t at = 0; at <= memberPath.size();) {
    std::size_t end = at;
    while (end < memberPath.size() && !IsSeparator(memberPath[end])) ++end;
    std::string_view part = memberPath.substr(at, end - at);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (length > 0) path[length++] = '/';
      for (char c : part) path[length++] = UpperAscii(c);
    }
    at = end + 1;
  }
  path.resize(length);
  return path;
}

Inspection InspectMembers(const ArchiveListing& listing, const UnpackLimits& limits) {
  Walk walk{limits, 0, 0};
  return InspectLevel(listing, walk, Level{});
}

Inspection InspectArchive(const std::string& archiveHostPath, const UnpackLimits& limits,
                          const host::OpenedFile& opened) {
  host::ChildListing listed = host::ListArchiveInChild(archiveHostPath, ListingLimitsOf(limits), opened);
  if (!listed.listing) {
    return Inspection{kHeldListingFailed, host::ScreenLineText(listed.failure), {}, {}, listed.format};
  }
  std::unique_ptr<host::FileBytes> upload = opened.fd >= 0 ? std::make_unique<host::FileBytes>(opened)
                                                            : std::make_unique<host::FileBytes>(archiveHostPath);
  if (listed.format == host::ArchiveFormat::None) {
    std::optional<std::string> further = ArchiveFurtherIn(*upload);
    return further ? Inspection{kHeldNotFullyUnpacked, *further, {}, {}, {}} : Inspection{};
  }
  ArchiveListing& listing = *listed.listing;
  Inspection inspection = InspectMembers(listing, limits);
  if (inspection.Status == 0) {
    std::optional<std::string> hidden;
    if (listed.format == host::ArchiveFormat::Zip) hidden = ArchiveInFrontOfZip(*upload);
    if (host::IsCompressedStream(listed.format) && listing.format == host::ArchiveFormat::None) {
      hidden = ArchiveBehindCompressedData(*upload, listed.format);
    }
    if (hidden) inspection = Inspection{kHeldNotFullyUnpacked, *hidden, {}, {}, {}};
  }
  inspection.Format = listing.format;
  inspection.Listed = listing.outcome == ListingOutcome::Complete;
  for (ArchiveMember& member : listing.members) {
    if (member.kind == MemberKind::File) inspection.Files.push_back(std::move(member));
  }
  if (!listing.description.empty()) inspection.Description = std::move(listing.description);
  return inspection;
}

Inspection NoEngineForContent(host::ArchiveFormat format, std::string_view formatName) {
  return Inspection{kHeldNoEngineForContent,
                    "an archive by content (" + std::string(formatName) + ") that no engine unpacks", {}, {}, format};
}

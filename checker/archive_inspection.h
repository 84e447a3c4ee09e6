// The look at an archive's member list before its engine may unpack it.
// Archives whose members could slip content past the scan, or unpack more
// than the limits allow, are held as damaged without running the engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/unpack_limits.h"
#include "platform/host/archive_listing.h"

// The checker's own statuses for a held archive, logged like an engine's.
inline constexpr int kHeldDuplicateMember = 600;  // two file or link members of one name
inline constexpr int kHeldLinkMember = 601;       // a symbolic or hard link
inline constexpr int kHeldSpecialMember = 602;    // a device, FIFO or socket
inline constexpr int kHeldUnsafePath = 603;       // an absolute path or a ".." part
inline constexpr int kHeldTooManyEntries = 604;   // over MERVO_MAX_ENTRIES
inline constexpr int kHeldTooLarge = 605;         // over MERVO_MAX_UNPACKED
inline constexpr int kHeldDoubtfulListing = 606;  // listed only with a warning or an error
inline constexpr int kHeldTooDeep = 609;          // deeper than MERVO_MAX_DEPTH

struct Inspection {
  int Status = 0;      // 0 lets the engine run
  std::string Reason;  // for the local screen, control bytes made harmless
  // Every file member of the archive itself, with its path and stated size
  // as listed, for the check of what the engine unpacked.
  std::vector<host::ArchiveMember> Files;
  std::optional<std::string> Description;  // the listing's, as the archive holds it
};

// Where a member lands when unpacked on a DOS caller's disk: its parts,
// split at "/" and "\", without "." and empty parts, in upper case. Nothing
// for an absolute path, a drive, or a ".." part.
std::optional<std::string> UnpackedPath(std::string_view memberPath);

// The rules applied to a listing, member by member in archive order, and
// to the ZIP that the same file may also be; a doubtful listing is held
// after its members passed.
Inspection InspectMembers(const host::ArchiveListing& listing, const UnpackLimits& limits);

// Lists the archive and applies the rules. An archive that cannot be listed
// passes to its engine.
Inspection InspectArchive(const std::string& archiveHostPath, const UnpackLimits& limits);

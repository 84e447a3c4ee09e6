// The look at an upload before its engine may unpack it: its format by
// content, and for an archive its member list, with the archives nested in
// it. Archives whose members could slip content past the scan, or unpack
// more than the limits allow, are held without running the engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/unpack_limits.h"
#include "platform/host/archive_bytes.h"
#include "platform/host/archive_listing.h"

// The checker's own statuses for a held archive, logged like an engine's.
inline constexpr int kHeldDuplicateMember = 600;  // two members of one name, or a file and a directory
inline constexpr int kHeldLinkMember = 601;       // a symbolic or hard link
inline constexpr int kHeldSpecialMember = 602;    // a device, FIFO or socket
inline constexpr int kHeldUnsafePath = 603;       // an absolute path, a ".." part, the test directory's marker
inline constexpr int kHeldTooManyEntries = 604;   // over MERVO_MAX_ENTRIES
inline constexpr int kHeldTooLarge = 605;         // over MERVO_MAX_UNPACKED
inline constexpr int kHeldDoubtfulListing = 606;  // listed only with a warning or an error
inline constexpr int kHeldEncrypted = 607;        // encrypted content, unchecked
inline constexpr int kHeldNestedTooDeep = 608;    // archives nested deeper than MERVO_MAX_NESTING
inline constexpr int kHeldTooDeep = 609;          // a path deeper than MERVO_MAX_DEPTH
inline constexpr int kHeldNotFullyUnpacked = 611;  // what the engine unpacks, or the scan sees, falls short
inline constexpr int kHeldNoEngineForContent = 612;  // an archive by content that no engine unpacks
inline constexpr int kHeldListingFailed = 613;    // the listing child failed: unchecked

struct Inspection {
  int Status = 0;      // 0 lets the engine run
  std::string Reason;  // for the local screen, control bytes made harmless
  // Every file member of the archive itself, with its path and stated size
  // as listed, for the check of what the engine unpacked.
  std::vector<host::ArchiveMember> Files;
  std::optional<std::string> Description;  // the listing's, as the archive holds it
  // What the upload is by content: None when it is no archive the checker
  // knows, compressed data that holds no archive among them.
  host::ArchiveFormat Format = host::ArchiveFormat::None;
  bool Listed = false;  // the listing read the archive to its end
};

// Where a member lands when unpacked on a DOS caller's disk: its parts,
// split at "/" and "\", without "." and empty parts, in upper case. Nothing
// for an absolute path, a drive, or a ".." part.
std::optional<std::string> UnpackedPath(std::string_view memberPath);

// The rules applied to a listing, member by member in archive order, to
// the ZIP that the same file may also be, and to every nested listing with
// the limits summed over all of them; encrypted headers and a doubtful
// listing are held after the members passed, and last, at every level, an
// archive that is another format by its head and a ZIP by its end, or that
// has data behind its stated end.
Inspection InspectMembers(const host::ArchiveListing& listing, const UnpackLimits& limits);

// Finds the upload's format and, for an archive, lists it in a child and
// applies the rules. What is no archive by content is not listed, but held
// when an archive lies further in (ArchiveFurtherIn). An
// archive whose listing child failed (out of time or memory, crashed, or
// answered in a form not taken) is held as unchecked. An upload the checker
// holds open is sniffed through `opened`.
Inspection InspectArchive(const std::string& archiveHostPath, const UnpackLimits& limits,
                          const host::OpenedFile& opened = {});

// The hold of an archive by content whose format no engine unpacks.
Inspection NoEngineForContent(host::ArchiveFormat format, std::string_view formatName);

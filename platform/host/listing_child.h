// An archive's listing made in a parsing child (ParseInChild): libarchive's
// reading and the checker's own ZIP reader never run in the checker itself.
// The checker loads what the child needs before the fork, reads the child's
// answer in its strict form (DecodeListing) and applies the rules itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/host/archive_bytes.h"
#include "platform/host/archive_listing.h"

namespace host {

// The largest answer taken from a listing child.
inline constexpr std::size_t kLargestListingAnswer = std::size_t{128} << 20;

struct ChildListing {
  std::optional<ArchiveListing> listing;  // none when the listing failed
  std::string failure;                    // then why, for the local screen
  ArchiveFormat format = ArchiveFormat::None;  // by the upload's first bytes and its end
};

// ListArchive of the file, made in a child under MERVO_LIST_TIMEOUT. The
// format is found first by the signature table (FormatOf, a bounded look at
// the file's start and end), in the checker: what is no archive by content
// gets no child and no library, only its empty listing.
// `opened`, when the caller holds the file open, is what the format is
// sniffed from.
ChildListing ListArchiveInChild(const std::string& hostPath, const ListingLimits& limits,
                                const OpenedFile& opened = {});

}  // namespace host

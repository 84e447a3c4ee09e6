// The form in which a listing child sends its listing to the checker: a
// compact record of every field of an ArchiveListing. The checker takes
// nothing from the child that does not have exactly this form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/archive_listing.h"

namespace host {

std::string EncodeListing(const ArchiveListing& listing);

struct DecodedListing {
  std::optional<ArchiveListing> listing;  // none when the answer is refused
  std::string refusal;                    // then why, for the local screen
};

// Refuses an answer that is truncated, has bytes after its end, holds a
// value outside its field's range (a description longer than
// kDescriptionLimit among them), or nests listings deeper than `nesting`
// levels below the upload (at most 256).
DecodedListing DecodeListing(std::string_view answer, std::uint64_t nesting);

}  // namespace host

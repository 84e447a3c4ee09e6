// How much one archive may unpack: MERVO_MAX_ENTRIES members or unpacked
// entries, and MERVO_MAX_UNPACKED bytes (0 means no limit); how deep its
// paths may go, MERVO_MAX_DEPTH directory parts above a file, and how many
// archives deep it may nest, MERVO_MAX_NESTING (both at least 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct UnpackLimits {
  std::uint64_t MaxEntries = 10000;
  std::uint64_t MaxUnpacked = std::uint64_t{1} << 30;
  std::uint64_t MaxDepth = 12;  // below the 15 levels a scanner walks into
  std::uint64_t MaxNesting = 8;
};

// A whole number of entries: decimal digits and nothing else.
std::optional<std::uint64_t> EntryLimitOfText(std::string_view text);

// A whole number from 1 up: a depth or nesting with no "none" to give.
std::optional<std::uint64_t> LevelLimitOfText(std::string_view text);

// A size in bytes: decimal digits and an optional K, M or G (upper or lower
// case; 1024, 1024^2 and 1024^3 bytes).
std::optional<std::uint64_t> SizeLimitOfText(std::string_view text);

struct UnpackLimitsSetting {
  UnpackLimits Limits;    // a value that cannot be read keeps its default
  std::string Complaint;  // about the first value that cannot be read, else ""
};

// The limits from the environment; unset or empty keeps the default.
UnpackLimitsSetting UnpackLimitsFromEnvironment();

// How much one archive may unpack: MERVO_MAX_ENTRIES members or unpacked
// entries, and MERVO_MAX_UNPACKED bytes. 0 means no limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct UnpackLimits {
  std::uint64_t MaxEntries = 10000;
  std::uint64_t MaxUnpacked = std::uint64_t{1} << 30;
};

// A whole number of entries: decimal digits and nothing else.
std::optional<std::uint64_t> EntryLimitOfText(std::string_view text);

// A size in bytes: decimal digits and an optional K, M or G (upper or lower
// case; 1024, 1024^2 and 1024^3 bytes).
std::optional<std::uint64_t> SizeLimitOfText(std::string_view text);

struct UnpackLimitsSetting {
  UnpackLimits Limits;    // a value that cannot be read keeps its default
  std::string Complaint;  // about the first value that cannot be read, else ""
};

// Both limits from the environment; unset or empty keeps the default.
UnpackLimitsSetting UnpackLimitsFromEnvironment();

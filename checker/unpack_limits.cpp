/*
 * Reads the unpack limits from the environment over the defaults of UnpackLimits. Each variable
 * goes through ReadLimit with its own parser and its own wording of what is wanted. They share one
 * complaint, so the order of the calls decides which bad value is reported; the good values after
 * it still take effect.
 */
#include "checker/unpack_limits.h"

#include <cstdlib>

#include "platform/host/setting_number.h"

namespace {

constexpr host::SettingUnit kEntryUnits[] = {{"", 1}};
// A suffix multiplies the number: "512K" is 512 * 1024 = 524288 bytes.
constexpr host::SettingUnit kSizeUnits[] = {{"", 1}, {"K", 1U << 10}, {"M", 1U << 20}, {"G", 1U << 30}};

// An unset or empty variable keeps `value`; a bad one keeps it too and
// gives the complaint.
void ReadLimit(const char* variable, std::optional<std::uint64_t> (*parse)(std::string_view), const char* wanted,
               std::uint64_t& value, std::string& complaint) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return;
  std::optional<std::uint64_t> parsed = parse(text);
  // `value` is written only after a successful parse, so the default passed in survives a bad
  // text.
  if (parsed) value = *parsed;
  else if (complaint.empty()) complaint = std::string(variable) + "=\"" + text + "\" is not " + wanted;
}

}  // namespace

std::optional<std::uint64_t> EntryLimitOfText(std::string_view text) { return host::SettingNumber(text, kEntryUnits); }

std::optional<std::uint64_t> LevelLimitOfText(std::string_view text) {
  std::optional<std::uint64_t> levels = EntryLimitOfText(text);
  // Zero is turned into a failed parse here, so MERVO_MAX_DEPTH=0 gives a complaint and keeps 12.
  // Text that did not parse is already empty and passes through unchanged.
  if (levels == std::uint64_t{0}) return std::nullopt;
  return levels;
}

std::optional<std::uint64_t> SizeLimitOfText(std::string_view text) { return host::SettingNumber(text, kSizeUnits); }

UnpackLimitsSetting UnpackLimitsFromEnvironment() {
  UnpackLimitsSetting setting;
  ReadLimit("MERVO_MAX_ENTRIES", EntryLimitOfText,
            "a number of entries: give a whole number (10000), or 0 for none", setting.Limits.MaxEntries,
            setting.Complaint);
  ReadLimit("MERVO_MAX_UNPACKED", SizeLimitOfText,
            "a size: give bytes (1000000) or a number with K, M or G (512K, 1G), or 0 for none",
            setting.Limits.MaxUnpacked, setting.Complaint);
  ReadLimit("MERVO_MAX_DEPTH", LevelLimitOfText, "a depth: give a whole number of directory levels from 1 up (12)",
            setting.Limits.MaxDepth, setting.Complaint);
  ReadLimit("MERVO_MAX_NESTING", LevelLimitOfText,
            "a nesting: give a whole number of archive levels from 1 up (8)", setting.Limits.MaxNesting,
            setting.Complaint);
  return setting;
}

/*
 * Finds the extension the caller's system sees and compares a reject entry with both extensions.
 */
#include "checker/reject_rule.h"

#include "shared/strings.h"

std::string CallerExtensionOf(std::string_view hostName) {
  std::size_t end = hostName.find_last_not_of(". ");
  if (end == std::string_view::npos) return {};
  // "GAME.BAT. " is kept as "GAME.BAT" and gives "BAT".
  std::string_view kept = hostName.substr(0, end + 1);
  std::size_t dot = kept.rfind('.');
  if (dot == std::string_view::npos) return {};
  return UpperStr(kept.substr(dot + 1));
}

bool RejectEntryMatches(std::string_view entry, std::string_view dosExtension, std::string_view callerExtension) {
  // The comparison is exact, so a lower-case entry never equals the upper-cased caller's
  // extension.
  return entry == dosExtension || (!entry.empty() && entry == callerExtension);
}

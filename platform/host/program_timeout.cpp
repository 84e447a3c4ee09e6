/*
 * Turns the text of two environment variables into time limits in seconds. TimeoutOfText parses
 * both; ListTimeoutSetting then turns a result without a limit into an invalid setting with the
 * default. The environment is read anew at each call, so nothing is cached between them.
 */
#include "platform/host/program_timeout.h"

#include <cstdlib>

#include "platform/host/setting_number.h"

namespace host {
namespace {

// Longer limits than a year are taken as a year.
constexpr unsigned kLongestTimeout = 366U * 24U * 3600U;

constexpr SettingUnit kTimeUnits[] = {{"", 1}, {"s", 1}, {"m", 60}, {"h", 3600}};

}  // namespace

TimeoutSetting TimeoutOfText(const char* text, unsigned defaultSeconds) {
  TimeoutSetting setting{true, defaultSeconds, text == nullptr ? "" : text};
  if (setting.text.empty()) return setting;
  std::optional<std::uint64_t> seconds = SettingNumber(setting.text, kTimeUnits);
  if (!seconds) {
    setting.valid = false;
  } else if (*seconds == 0) {
    setting.limit = std::nullopt;
  } else {
    // Compared in 64 bits before the cast, so a large value cannot wrap: "9000h" is 32400000
    // seconds and becomes 31622400.
    setting.limit = *seconds > kLongestTimeout ? kLongestTimeout : static_cast<unsigned>(*seconds);
  }
  return setting;
}

TimeoutSetting ProgramTimeoutSetting() { return TimeoutOfText(std::getenv("MERVO_TIMEOUT")); }

std::optional<unsigned> ProgramTimeout() { return ProgramTimeoutSetting().limit; }

TimeoutSetting ListTimeoutSetting() {
  TimeoutSetting setting = TimeoutOfText(std::getenv("MERVO_LIST_TIMEOUT"), kDefaultListTimeout);
  // Text that cannot be parsed still carries the default, so only a zero value arrives here
  // without a limit.
  if (!setting.limit) setting = TimeoutSetting{false, kDefaultListTimeout, setting.text};
  return setting;
}

unsigned ListTimeout() {
  TimeoutSetting setting = ListTimeoutSetting();
  return setting.valid ? *setting.limit : kDefaultListTimeout;
}

}  // namespace host

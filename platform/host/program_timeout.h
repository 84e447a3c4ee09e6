// The time limit of outside programs: MERVO_TIMEOUT.
#pragma once

#include <optional>
#include <string>

namespace host {

// Seconds an outside program may run when MERVO_TIMEOUT is unset or empty.
inline constexpr unsigned kDefaultProgramTimeout = 600;

struct TimeoutSetting {
  bool valid = true;
  std::optional<unsigned> limit;  // seconds; none for "0"
  std::string text;               // the value as given
};

// The setting a value of MERVO_TIMEOUT gives (nullptr for unset): seconds
// as "90" or "90s", minutes as "2m", hours as "1h", "0" for no limit; unset
// or empty the default. Anything else is not valid and keeps the default,
// so that a typing error never turns the limit off.
TimeoutSetting TimeoutOfText(const char* text);

// The setting now in the environment.
TimeoutSetting ProgramTimeoutSetting();

// The limit an outside program runs under now.
std::optional<unsigned> ProgramTimeout();

}  // namespace host

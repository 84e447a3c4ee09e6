// The time limits of outside programs (MERVO_TIMEOUT) and of the child that
// lists an archive (MERVO_LIST_TIMEOUT).
#pragma once

#include <optional>
#include <string>

namespace host {

// Seconds an outside program may run when MERVO_TIMEOUT is unset or empty.
inline constexpr unsigned kDefaultProgramTimeout = 600;
// Seconds a listing child may run when MERVO_LIST_TIMEOUT is unset or empty.
inline constexpr unsigned kDefaultListTimeout = 30;

struct TimeoutSetting {
  bool valid = true;
  std::optional<unsigned> limit;  // seconds; none for "0"
  std::string text;               // the value as given
};

// The setting a value of MERVO_TIMEOUT gives (nullptr for unset): seconds
// as "90" or "90s", minutes as "2m", hours as "1h", "0" for no limit; unset
// or empty the default. Anything else is not valid and keeps the default,
// so that a typing error never turns the limit off.
TimeoutSetting TimeoutOfText(const char* text, unsigned defaultSeconds = kDefaultProgramTimeout);

// The setting now in the environment.
TimeoutSetting ProgramTimeoutSetting();

// The limit an outside program runs under now.
std::optional<unsigned> ProgramTimeout();

// MERVO_LIST_TIMEOUT in the same form, whose "0" is not valid: a listing
// always has a limit.
TimeoutSetting ListTimeoutSetting();

// The limit a listing child runs under now.
unsigned ListTimeout();

}  // namespace host

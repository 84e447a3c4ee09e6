// The time limit of outside programs: MERVO_TIMEOUT, in whole seconds.
#pragma once

#include <optional>
#include <string_view>

namespace host {

// The limit a value of MERVO_TIMEOUT gives: none for an empty value or 0.
// A value that is not a whole number of seconds gives none and sets
// `valid` to false.
std::optional<unsigned> TimeoutOfText(std::string_view text, bool& valid);

// The limit now in the environment. An invalid value is reported once on
// standard error and means no limit.
std::optional<unsigned> ProgramTimeout();

}  // namespace host

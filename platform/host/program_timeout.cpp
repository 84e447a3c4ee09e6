#include "platform/host/program_timeout.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {
namespace {

// Longer limits than a year are taken as a year.
constexpr unsigned kLongestTimeout = 366U * 24U * 3600U;

void ReportInvalidOnce(std::string_view text) {
  static std::string reported;
  if (reported == text) return;
  reported = text;
  std::fprintf(stderr, "MERVO_TIMEOUT=\"%s\" is not a whole number of seconds: no time limit\n", reported.c_str());
}

}  // namespace

std::optional<unsigned> TimeoutOfText(std::string_view text, bool& valid) {
  valid = true;
  if (text.empty()) return std::nullopt;
  unsigned long long seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) return kLongestTimeout;
  if (error != std::errc() || end != text.data() + text.size()) {
    valid = false;
    return std::nullopt;
  }
  if (seconds == 0) return std::nullopt;
  return seconds > kLongestTimeout ? kLongestTimeout : static_cast<unsigned>(seconds);
}

std::optional<unsigned> ProgramTimeout() {
  const char* value = std::getenv("MERVO_TIMEOUT");
  if (value == nullptr) return std::nullopt;
  bool valid = true;
  std::optional<unsigned> limit = TimeoutOfText(value, valid);
  if (!valid) ReportInvalidOnce(value);
  return limit;
}

}  // namespace host

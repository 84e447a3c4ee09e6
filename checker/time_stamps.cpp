/*
 * Formats a local date and time as the log's stamps, each number padded to two digits.
 */
#include "checker/time_stamps.h"

namespace {

std::string TwoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string DateStampOf(const host::LocalDateTime& now) {
  return TwoDigits(now.month) + "-" + TwoDigits(now.day);
}

std::string TimeStampOf(const host::LocalDateTime& now) {
  const char* suffix = now.hour < 12 ? "am" : "pm";
  int hour = now.hour;
  // Hours 0 and 12 both show as 12: 00:05 gives "12:05am", 12:05 "12:05pm", 21:41 "09:41pm".
  if (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  return TwoDigits(hour) + ":" + TwoDigits(now.minute) + suffix;
}

std::string DateStamp() { return DateStampOf(host::LocalNow()); }

std::string TimeStamp() { return TimeStampOf(host::LocalNow()); }

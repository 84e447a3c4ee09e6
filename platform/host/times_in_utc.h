// The time zone set to UTC for the lifetime of an object, and put back
// after it.
#pragma once

#include <optional>
#include <string>

namespace host {

// A listing looks at no member time, so it works in UTC: without TZ set,
// every member's time conversion would look at /etc/localtime again, which
// costs more than the rest of the listing. Set before the listing child is
// forked, the zone's file is read in the checker, and the child, setting
// the same zone again, reads none.
class TimesInUtc {
 public:
  TimesInUtc();
  ~TimesInUtc();
  TimesInUtc(const TimesInUtc&) = delete;
  TimesInUtc& operator=(const TimesInUtc&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace host

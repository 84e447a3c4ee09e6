/*
 * Swaps the process-wide TZ variable and restores it on destruction.
 */
#include "platform/host/times_in_utc.h"

#include <time.h>

#include <cstdlib>

namespace host {

TimesInUtc::TimesInUtc() {
  if (const char* tz = std::getenv("TZ")) previous_ = tz;
  setenv("TZ", "UTC", 1);
  tzset();
}

TimesInUtc::~TimesInUtc() {
  // An empty TZ is not an unset one, so the two are restored differently.
  if (previous_) setenv("TZ", previous_->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace host

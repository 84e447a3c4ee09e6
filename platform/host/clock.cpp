#include "platform/host/clock.h"

#include <time.h>

#include <cerrno>

namespace host {

LocalDateTime LocalNow() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                       local.tm_hour,        local.tm_min,     local.tm_sec,
                       static_cast<int>(now.tv_nsec / 10'000'000),
                       static_cast<int>(local.tm_gmtoff / 60)};
}

// No pause is no sleep: a sleep of nothing still gives up the processor.
void DelayMilliseconds(unsigned ms) {
  if (ms == 0) return;
  struct timespec left {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace host

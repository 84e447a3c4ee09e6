// The host's local date and time, and a pause.
#pragma once

namespace host {

struct LocalDateTime {
  int year = 0;       // e.g. 2026
  int month = 0;      // 1-12
  int day = 0;        // 1-31
  int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int utcOffsetMinutes = 0;  // east of UTC, e.g. 60 for CET
};

LocalDateTime LocalNow();

// Sleeps the whole time, even when a signal interrupts the sleep.
void DelayMilliseconds(unsigned ms);

}  // namespace host

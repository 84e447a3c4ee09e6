#include "platform/host/clock.h"

#include <time.h>

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The clock LocalNow reads; time() may lag it by a tick near a second's turn.
time_t RealtimeSeconds() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// The fields are the host's local time in the zone TZ names.
TEST(ClockTest, LocalNowIsTheHostsLocalTime) {
  for (const char* zone : {"UTC0", "EST5", "JST-9"}) {
    setenv("TZ", zone, 1);
    tzset();
    time_t before = 0;
    host::LocalDateTime now {};
    do {
      before = RealtimeSeconds();
      now = host::LocalNow();
    } while (RealtimeSeconds() != before);
    struct tm expected {};
    localtime_r(&before, &expected);
    EXPECT_EQ(now.year, expected.tm_year + 1900) << zone;
    EXPECT_EQ(now.month, expected.tm_mon + 1) << zone;
    EXPECT_EQ(now.day, expected.tm_mday) << zone;
    EXPECT_EQ(now.dayOfWeek, expected.tm_wday) << zone;
    EXPECT_EQ(now.hour, expected.tm_hour) << zone;
    EXPECT_EQ(now.minute, expected.tm_min) << zone;
    EXPECT_EQ(now.second, expected.tm_sec) << zone;
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
  }
  unsetenv("TZ");
  tzset();
}

TEST(ClockTest, DelayLastsAtLeastTheTimeAsked) {
  auto start = std::chrono::steady_clock::now();
  host::DelayMilliseconds(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace

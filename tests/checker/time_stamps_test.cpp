/*
 * Checks that a local time becomes a zero-padded twelve-hour stamp and a date becomes month and
 * day.
 */
#include "checker/time_stamps.h"

#include <gtest/gtest.h>

namespace {

host::LocalDateTime At(int month, int day, int hour, int minute) {
  // Value-initialised, so that fields not set below are zero.
  host::LocalDateTime now{};
  now.year = 2026;
  now.month = month;
  now.day = day;
  now.hour = hour;
  now.minute = minute;
  return now;
}

}  // namespace

TEST(TimeStamps, TwelveHourClockWithLeadingZeros) {
  // Hours 0 and 12 both print as 12, so the cases surround midnight and noon: 0:05 gives 12:05am,
  // 13:07 gives 01:07pm.
  struct Case {
    int hour, minute;
    const char* stamp;
  } cases[] = {{0, 5, "12:05am"},  {0, 0, "12:00am"},  {9, 30, "09:30am"}, {11, 59, "11:59am"},
               {12, 0, "12:00pm"}, {13, 7, "01:07pm"}, {21, 41, "09:41pm"}, {23, 59, "11:59pm"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TimeStampOf(At(1, 1, c.hour, c.minute)), c.stamp) << c.hour << ":" << c.minute;
  }
}

TEST(TimeStamps, MonthAndDayWithoutYear) {
  EXPECT_EQ(DateStampOf(At(3, 1, 0, 0)), "03-01");
  EXPECT_EQ(DateStampOf(At(12, 12, 0, 0)), "12-12");
  EXPECT_EQ(DateStampOf(At(10, 9, 0, 0)), "10-09");
}

/*
 * Checks the conversion of microseconds to hours, minutes and seconds from a table of values.
 */
#include "platform/ui/TimeText.h"

#include <gtest/gtest.h>

struct HMSCase {
  int64_t micros;
  const char* text;
};

TEST(MicrosecondsToHMSTest, ShowsHoursMinutesSecondsTruncated) {
  const HMSCase cases[] = {
      {0, "00:00:00"},
      {999'999, "00:00:00"},
      {1'000'000, "00:00:01"},
      {3'723'000'000, "01:02:03"},
      {86'399'999'999, "23:59:59"},
      {90'000'000'000, "25:00:00"},             // hours do not wrap
      {360'000'000'000'000, "100000:00:00"},    // beyond 32-bit microseconds
      {-61'000'000, "00:-01:-01"},  // truncation towards zero
      {-3'723'000'000, "-01:-02:-03"},
  };
  // For example, 3'723'000'000 is 3723 seconds: 1 hour, 2 minutes and 3 seconds. Below zero each
  // part carries its own sign.
  for (const HMSCase& c : cases) EXPECT_EQ(MicrosecondsToHMS(c.micros).toStdString(), c.text) << c.micros;
}

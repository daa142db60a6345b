/*
 * Splits microseconds into clock parts: 3,661,000,000 is 3661 seconds and gives "01:01:01".
 */
#include "platform/ui/TimeText.h"

QString MicrosecondsToHMS(int64_t T) {
  const int64_t S = T / 1000000;
  const long long hours = S / 60 / 60;
  const long long minutes = (S / 60) % 60;
  const long long seconds = S % 60;
  return QString::asprintf("%.2lld:%.2lld:%.2lld", hours, minutes, seconds);
}

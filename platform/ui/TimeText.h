#pragma once

#include <QString>

#include <cstdint>

// "hh:mm:ss" of a time in microseconds; hours are not wrapped at 24 and every
// division truncates towards zero, so a negative time shows negative parts.
QString MicrosecondsToHMS(int64_t T);

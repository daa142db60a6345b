#pragma once
// The automatic update check's schedule: it counts the days on which the
// program was started ("Date", "Date_count" in Setup.ini) and is due once
// the count reaches the chosen period.

#include <QDate>
#include <QString>

#include "platform/os/Settings.h"

namespace update {

// The period of the choices "Every Day", "Every Week", "Every Month"
// (the Autoupdata index 0..2), in start days.
int PeriodDays(int choice);

// A date as Setup.ini keeps it: "YYYY-MM-DD".
QString DateText(const QDate& date);

// Counts `today` once, then says whether the period is reached; a reached
// period starts the count again at 0.
bool CountStartDay(const os::SettingsFile& settings, const QString& today, int periodDays);

// After a finished download: the count starts again from today.
void ResetSchedule(const os::SettingsFile& settings, const QString& today);

}  // namespace update

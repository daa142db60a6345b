/*
 * Keeps the count of start days in the settings. Days are told apart by comparing date texts, so
 * callers must pass the same format each time.
 */
#include "app/UpdateSchedule.h"

#include <limits>

namespace update {

int PeriodDays(int choice) {
  switch (choice) {
    case 0:
      return 1;
    case 2:
      return 30;
    default:
      return 7;
  }
}

QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

bool CountStartDay(const os::SettingsFile& settings, const QString& today, int periodDays) {
  int32_t count = settings.ReadNumber(os::SettingKey::Date_count);
  if (settings.ReadText(os::SettingKey::Date) != today) {
    if (count < std::numeric_limits<int32_t>::max()) ++count;
    settings.WriteNumber(os::SettingKey::Date_count, count);
    settings.WriteText(os::SettingKey::Date, today);
  }
  // With a period of 7, the seventh different day returns true and leaves 0, so another start that
  // day returns false.
  if (count < periodDays) return false;
  settings.WriteNumber(os::SettingKey::Date_count, 0);
  return true;
}

void ResetSchedule(const os::SettingsFile& settings, const QString& today) {
  settings.WriteNumber(os::SettingKey::Date_count, 0);
  settings.WriteText(os::SettingKey::Date, today);
}

}  // namespace update

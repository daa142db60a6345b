/*
 * Drives CountStartDay with invented dates and checks on which of them an update check falls due.
 * The count moves once for each new date, not once per start or per calendar day, and goes back to
 * zero on the due day. Count and last date live in a settings file, so each test works in a
 * temporary folder of its own.
 */
#include "app/UpdateSchedule.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

using namespace update;

namespace {

// Starts the program on each listed day (several starts a day allowed) and
// gives the days on which the check was due.
std::vector<QString> dueDays(const os::SettingsFile& settings, int choice, const std::vector<const char*>& starts) {
  std::vector<QString> due;
  for (const char* day : starts)
    if (CountStartDay(settings, QString::fromLatin1(day), PeriodDays(choice))) due.push_back(QString::fromLatin1(day));
  return due;
}

}  // namespace

TEST(UpdateSchedule, CountsStartDaysNotCalendarDays) {
  // Every Month is checked below over sixty days.
  struct Case {
    // In the weekly case the starts of 2026-03-02 count once, so the seventh different date is
    // 2026-04-03. The two starts on 2026-04-04 then belong to the next round and are not due.
    const char* name;
    int choice;
    std::vector<const char*> starts;
    std::vector<QString> due;
  } cases[] = {
      {"every day: first start of each day", 0,
       {"2026-03-01", "2026-03-01", "2026-03-02", "2026-03-02", "2026-03-09"},
       {"2026-03-01", "2026-03-02", "2026-03-09"}},
      {"every week: the seventh start day", 1,
       {"2026-03-01", "2026-03-02", "2026-03-02", "2026-03-10", "2026-03-20", "2026-04-01", "2026-04-02", "2026-04-03",
        "2026-04-04", "2026-04-04"},
       {"2026-04-03"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // A new folder for each case keeps the count of one case out of the next.
    const os::SettingsFile settings(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(dueDays(settings, c.choice, c.starts), c.due);
  }

  QTemporaryDir dir;
  const os::SettingsFile settings(dir.path() + QLatin1Char('/'));
  int dueCount = 0;
  QDate day(2026, 1, 1);
  for (int i = 0; i < 60; ++i, day = day.addDays(1)) {
    const bool due = CountStartDay(settings, DateText(day), PeriodDays(2));
    if (due) {
      // Index 29 is the thirtieth start day and 59 the sixtieth, so the count must start again
      // from zero after the first due day.
      EXPECT_TRUE(i == 29 || i == 59) << i;
    }
    dueCount += due;
  }
  EXPECT_EQ(dueCount, 2);
}

TEST(UpdateSchedule, KeepsItsCountInTheSettingsFile) {
  QTemporaryDir dir;
  const os::SettingsFile settings(dir.path() + QLatin1Char('/'));
  EXPECT_EQ(settings.ReadText(os::SettingKey::Date), QStringLiteral("2010-02-02"));
  EXPECT_FALSE(CountStartDay(settings, QStringLiteral("2026-05-05"), 7));
  EXPECT_EQ(settings.ReadText(os::SettingKey::Date), QStringLiteral("2026-05-05"));
  EXPECT_EQ(settings.ReadNumber(os::SettingKey::Date_count), 1);

  // With six days stored, the next new date makes seven and reaches the period.
  settings.WriteNumber(os::SettingKey::Date_count, 6);
  EXPECT_TRUE(CountStartDay(settings, QStringLiteral("2026-05-06"), 7));
  EXPECT_EQ(settings.ReadNumber(os::SettingKey::Date_count), 0);

  settings.WriteNumber(os::SettingKey::Date_count, 5);
  ResetSchedule(settings, QStringLiteral("2026-05-07"));
  EXPECT_EQ(settings.ReadNumber(os::SettingKey::Date_count), 0);
  EXPECT_EQ(settings.ReadText(os::SettingKey::Date), QStringLiteral("2026-05-07"));
  EXPECT_EQ(DateText(QDate(2026, 1, 9)), QStringLiteral("2026-01-09"));
}

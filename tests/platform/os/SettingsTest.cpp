/*
 * Checks how os::SettingsFile turns the [Setup] lines of a Setup.ini into texts, numbers and
 * booleans. Tests either write the file directly or go through the object, then read by
 * SettingKey. They pin the defaults, the accepted number formats, the stored form of booleans and
 * the rule that outside edits are seen at once.
 */
#include "platform/os/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using os::SettingKey;

class SettingsTest : public ::testing::Test {
 protected:
  // Ends in a slash because the expected defaults are formed by plain appending, as in folder() +
  // "Complete.wav".
  QString folder() const { return dir_.path() + QLatin1Char('/'); }
  // Opening with WriteOnly truncates, so each call replaces the whole file, and settings from an
  // earlier call are gone.
  void writeSetup(const QByteArray& lines) const {
    QFile f(folder() + QStringLiteral("Setup.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Setup]\n" + lines);
  }
  os::SettingsFile settings() const { return os::SettingsFile(folder()); }

  QTemporaryDir dir_;
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
  const os::SettingsFile s = settings();
  EXPECT_EQ(s.ReadText(SettingKey::Snap), "JPEG");
  // Both output folders fall back to the program folder here because neither subfolder exists yet;
  // the next test creates them.
  EXPECT_EQ(s.ReadText(SettingKey::SnapDIR), folder());
  EXPECT_EQ(s.ReadText(SettingKey::OutputDIR), folder());
  EXPECT_EQ(s.ReadText(SettingKey::Date), "2010-02-02");
  EXPECT_EQ(s.ReadNumber(SettingKey::Date_count), 0);
  EXPECT_EQ(s.ReadText(SettingKey::SoundFile), folder() + "Complete.wav");
  EXPECT_EQ(s.ReadNumber(SettingKey::ThreadMode), 3);
  EXPECT_TRUE(s.ReadBoolean(SettingKey::Sound));
  EXPECT_TRUE(s.ReadBoolean(SettingKey::Updata));
  EXPECT_EQ(s.ReadNumber(SettingKey::Autoupdata), 1);
  EXPECT_EQ(s.ReadText(SettingKey::ScrollTip), "0");
  EXPECT_EQ(s.ReadText(SettingKey::logo), "");
}

TEST_F(SettingsTest, OutputFoldersDefaultToTheirSubfolderWhenItExists) {
  ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("OutputVideo")));
  ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("OutputPicture")));
  EXPECT_EQ(settings().ReadText(SettingKey::OutputDIR), folder() + "OutputVideo/");
  EXPECT_EQ(settings().ReadText(SettingKey::SnapDIR), folder() + "OutputPicture/");
}

struct NumberCase {
  const char* stored;
  int32_t threadMode;  // 0..5, default 3
  bool sound;          // Boolean, default true
};

TEST_F(SettingsTest, NumbersOutsideTheirRangeOrNotNumbersReadAsDefault) {
  // "5" is within 0..5 and nonzero, giving 5 and true; "0" gives 0 and false. "6" is out of range,
  // so the number falls back to 3. "0x2" and "2x" are not plain decimals, "99999999999" does not
  // fit 32 bits, but blanks around " 4 " are ignored.
  const NumberCase cases[] = {
      {"5", 5, true},         {"0", 0, false},           {"6", 3, true},    {"-1", 3, true},
      {"+2", 2, true},        {"2x", 3, true},           {"abc", 3, true},  {"", 3, true},
      {"0x2", 3, true},       {"99999999999", 3, true},  {" 4 ", 4, true},  {"7", 3, true},
  };
  for (const NumberCase& c : cases) {
    // The same text goes under both keys, so one row checks the number and the boolean reading
    // together.
    writeSetup(QByteArray("ThreadMode=") + c.stored + "\nSound=" + c.stored + "\n");
    EXPECT_EQ(settings().ReadNumber(SettingKey::ThreadMode), c.threadMode) << "stored \"" << c.stored << '"';
    EXPECT_EQ(settings().ReadBoolean(SettingKey::Sound), c.sound) << "stored \"" << c.stored << '"';
  }
}

TEST_F(SettingsTest, EveryAccessSeesTheFileAsItIsNow) {
  // This one object is used to the end of the test; if it kept values in memory, the reads after
  // the outside edit would return the old ones.
  const os::SettingsFile s = settings();
  ASSERT_TRUE(s.WriteBoolean(SettingKey::Sound, false));
  ASSERT_TRUE(s.WriteNumber(SettingKey::Autoupdata, 2));
  EXPECT_FALSE(s.ReadBoolean(SettingKey::Sound));
  EXPECT_EQ(s.ReadNumber(SettingKey::Autoupdata), 2);

  writeSetup("Sound=1\nAutoupdata=0\n");  // edited while the program runs
  EXPECT_TRUE(s.ReadBoolean(SettingKey::Sound));
  EXPECT_EQ(s.ReadNumber(SettingKey::Autoupdata), 0);
}

TEST_F(SettingsTest, BooleansAreStoredAsOneAndZero) {
  ASSERT_TRUE(settings().WriteBoolean(SettingKey::Updata, false));
  ASSERT_TRUE(settings().WriteBoolean(SettingKey::Sound, true));
  QFile f(folder() + QStringLiteral("Setup.ini"));
  // The bytes are compared directly because ReadBoolean also takes other numbers as true and could
  // not show what was stored.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "[Setup]\nUpdata=0\nSound=1\n");
}

}  // namespace

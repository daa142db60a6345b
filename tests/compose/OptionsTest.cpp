// The typed options read Setup.ini's keys with their defaults, write every
// change at once, and announce only the changes that reached the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "compose/Options.h"

namespace {

using os::SettingKey;

// Gives each test its own temporary folder, so no test sees another's Setup.ini.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slash must be there because file names are appended to the folder as plain text.
    folder_ = dir_.path() + QLatin1Char('/');
    options_.SetProgramFolder(folder_);
    // Keys are appended in the order they are announced, so a test can check order and repeats as
    // well as presence.
    QObject::connect(&options_, &TOptions::Changed, [this](SettingKey key) { changed_.push_back(key); });
  }
  void WriteSetup(const QByteArray& text) {
    QFile file(folder_ + QStringLiteral("Setup.ini"));
    // WriteOnly truncates, so a second call replaces the whole file. The text is flushed when the
    // local QFile is destroyed, before the options read it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QTemporaryDir dir_;
  QString folder_;
  TOptions options_;
  std::vector<SettingKey> changed_;
};

TEST_F(OptionsTest, AMissingFileGivesTheDefaults) {
  EXPECT_EQ(options_.Priority(), 3);
  EXPECT_TRUE(options_.Sound());
  EXPECT_EQ(options_.SoundFile(), folder_ + QStringLiteral("Complete.wav"));
  EXPECT_EQ(options_.DefaultSoundFile(), folder_ + QStringLiteral("Complete.wav"));
  EXPECT_TRUE(options_.Update());
  EXPECT_EQ(options_.UpdatePeriod(), 1);
}

TEST_F(OptionsTest, TheFileIsReadAtEachAsk) {
  // Each value differs from its default, so a key that was not read shows up as a failure.
  WriteSetup("[Setup]\nThreadMode=5\nSound=0\nSoundFile=/s/ding.wav\nUpdata=0\nAutoupdata=2\n");
  EXPECT_EQ(options_.Priority(), 5);
  EXPECT_FALSE(options_.Sound());
  EXPECT_EQ(options_.SoundFile(), QStringLiteral("/s/ding.wav"));
  EXPECT_FALSE(options_.Update());
  EXPECT_EQ(options_.UpdatePeriod(), 2);
  WriteSetup("[Setup]\nThreadMode=9\nAutoupdata=x\n");  // out of range, not a number: the defaults
  EXPECT_EQ(options_.Priority(), 3);
  EXPECT_EQ(options_.UpdatePeriod(), 1);
}

TEST_F(OptionsTest, EveryChangeIsWrittenUnderItsKeyAndAnnounced) {
  // These values also differ from the defaults (0 against 3, false against true), so an unwritten
  // key cannot pass.
  EXPECT_TRUE(options_.SetPriority(0));
  EXPECT_TRUE(options_.SetSound(false));
  EXPECT_TRUE(options_.SetSoundFile(QStringLiteral("/s/bell.wav")));
  EXPECT_TRUE(options_.SetUpdate(false));
  EXPECT_TRUE(options_.SetUpdatePeriod(0));
  // A separate reader on the same folder checks the file's contents and not what options_ may
  // remember.
  const os::SettingsFile file(folder_);
  EXPECT_EQ(file.ReadNumber(SettingKey::ThreadMode), 0);
  EXPECT_FALSE(file.ReadBoolean(SettingKey::Sound));
  EXPECT_EQ(file.ReadText(SettingKey::SoundFile), QStringLiteral("/s/bell.wav"));
  EXPECT_FALSE(file.ReadBoolean(SettingKey::Updata));
  EXPECT_EQ(file.ReadNumber(SettingKey::Autoupdata), 0);
  EXPECT_EQ(changed_, (std::vector<SettingKey>{SettingKey::ThreadMode, SettingKey::Sound, SettingKey::SoundFile,
                                               SettingKey::Updata, SettingKey::Autoupdata}));
}

TEST_F(OptionsTest, AChangeThatCannotBeWrittenIsNotAnnounced) {
  // The folder is not created, so Setup.ini cannot be written there.
  options_.SetProgramFolder(folder_ + QStringLiteral("missing/folder/"));
  EXPECT_FALSE(options_.SetPriority(1));
  EXPECT_TRUE(changed_.empty());
}

}  // namespace

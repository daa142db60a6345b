/*
 * Reads and writes typed settings as text in one INI section. A fixed table gives each key its
 * name, default and range; reads go through the INI file and fall back on that table, and numbers
 * and booleans are layers over the text functions. The object keeps only the program folder, to
 * which file names are appended directly, so it must end in '/'.
 */
#include "platform/os/Settings.h"

#include <QDir>

#include <array>
#include <limits>

#include "platform/os/IniFile.h"
#include "platform/os/InstallPaths.h"

namespace os {
namespace {

constexpr const char* kSection = "Setup";
// Stands for no limit; -kAny - 1 is the lowest int32_t, written so that it does not overflow.
constexpr int32_t kAny = std::numeric_limits<int32_t>::max();

// Row order must follow SettingKey, since InfoOf uses the key as the index; a new key needs its
// row at the same position.
constexpr std::array<SettingInfo, 17> kSettings = {{
    {SettingKey::Snap, "Snap", SettingType::Text, DefaultRule::Literal, "JPEG", 0, 0},
    {SettingKey::SnapDIR, "SnapDIR", SettingType::Text, DefaultRule::ProgramSubfolderOrSelf, kOutputPictureFolder, 0,
     0},
    {SettingKey::OutputDIR, "OutputDIR", SettingType::Text, DefaultRule::ProgramSubfolderOrSelf, kOutputVideoFolder,
     0, 0},
    {SettingKey::Date, "Date", SettingType::Text, DefaultRule::Literal, "2010-02-02", 0, 0},
    {SettingKey::Date_count, "Date_count", SettingType::Number, DefaultRule::Literal, "0", -kAny - 1, kAny},
    {SettingKey::SoundFile, "SoundFile", SettingType::Text, DefaultRule::InProgramFolder, kCompletionSound, 0, 0},
    {SettingKey::ThreadMode, "ThreadMode", SettingType::Number, DefaultRule::Literal, "3", 0, 5},
    {SettingKey::Sound, "Sound", SettingType::Boolean, DefaultRule::Literal, "1", -kAny - 1, kAny},
    {SettingKey::Updata, "Updata", SettingType::Boolean, DefaultRule::Literal, "1", -kAny - 1, kAny},
    {SettingKey::Autoupdata, "Autoupdata", SettingType::Number, DefaultRule::Literal, "1", 0, 2},
    {SettingKey::ScrollTip, "ScrollTip", SettingType::Text, DefaultRule::Literal, "0", 0, 0},
    {SettingKey::logo, "logo", SettingType::Text, DefaultRule::Literal, "", 0, 0},
    {SettingKey::UpdateServer, "UpdateServer", SettingType::Text, DefaultRule::Literal, "https://www.vestrel.example",
     0, 0},
    {SettingKey::ProductPage, "ProductPage", SettingType::Text, DefaultRule::Literal, "https://www.vestrel.example/",
     0, 0},
    {SettingKey::SupportPage, "SupportPage", SettingType::Text, DefaultRule::Literal,
     "https://www.vestrel.example/support/", 0, 0},
    {SettingKey::LatestPage, "LatestPage", SettingType::Text, DefaultRule::Literal,
     "https://www.vestrel.example/download/", 0, 0},
    {SettingKey::UpdateKey, "UpdateKey", SettingType::Text, DefaultRule::Literal, "", 0, 0},
}};

constexpr bool rowsInKeyOrder() {
  for (size_t i = 0; i < kSettings.size(); ++i)
    if (static_cast<size_t>(kSettings[i].key) != i) return false;
  return true;
}
static_assert(rowsInKeyOrder(), "the settings table is indexed by SettingKey");

}  // namespace

const SettingInfo& InfoOf(SettingKey key) { return kSettings[static_cast<size_t>(key)]; }

bool ParseWholeNumber(const QString& text, int32_t& value) {
  // toInt would skip blanks around the number, so they are refused first. On failure `value` keeps
  // what it held.
  if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return false;
  bool ok = false;
  const int parsed = text.toInt(&ok, 10);
  if (ok) value = parsed;
  return ok;
}

SettingsFile::SettingsFile(QString programFolder) : folder_(std::move(programFolder)) {}

QString SettingsFile::Path() const { return folder_ + QLatin1String(kSettingsFile); }

QString SettingsFile::DefaultText(SettingKey key) const {
  const SettingInfo& info = InfoOf(key);
  const QString text = QString::fromUtf8(info.defaultText);
  switch (info.rule) {
    case DefaultRule::Literal:
      return text;
    case DefaultRule::InProgramFolder:
      return folder_ + text;
    case DefaultRule::ProgramSubfolderOrSelf:
      // The folder is looked up at each call, so the default changes once it is created or
      // removed.
      return QDir(folder_ + text).exists() ? folder_ + text : folder_;
  }
  return text;
}

QString SettingsFile::ReadText(SettingKey key) const {
  // A key that is present but empty reads as empty text, not as the default.
  return ReadIniString(Path(), QLatin1String(kSection), QLatin1String(InfoOf(key).name), DefaultText(key));
}

int32_t SettingsFile::ReadNumber(SettingKey key) const {
  const SettingInfo& info = InfoOf(key);
  int32_t fallback = 0;
  ParseWholeNumber(QString::fromUtf8(info.defaultText), fallback);
  int32_t value = 0;
  // ThreadMode allows 0..5 with default 3, so "5" gives 5, while "7" and "fast" give 3. The range
  // is tested only once parsing has set `value`.
  if (!ParseWholeNumber(ReadText(key), value) || value < info.minValue || value > info.maxValue) return fallback;
  return value;
}

// Any number but 0 is true, so "2" is true; "false" is no number and gives the key's default.
bool SettingsFile::ReadBoolean(SettingKey key) const { return ReadNumber(key) != 0; }

bool SettingsFile::WriteText(SettingKey key, const QString& value) const {
  return WriteIniString(Path(), QLatin1String(kSection), QLatin1String(InfoOf(key).name), value);
}

// The range is not checked here: 9 for ThreadMode is stored, yet ReadNumber then returns 3.
bool SettingsFile::WriteNumber(SettingKey key, int32_t value) const { return WriteText(key, QString::number(value)); }

bool SettingsFile::WriteBoolean(SettingKey key, bool value) const {
  return WriteText(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace os

#pragma once
// The program's settings file "Setup.ini" next to the program, section
// "Setup". Every read and write opens the file for that one access; nothing
// is cached, so a hand edit is seen by the next read.

#include <QString>

#include <cstdint>

namespace os {

enum class SettingKey {
  Snap,
  SnapDIR,
  OutputDIR,
  Date,
  Date_count,
  SoundFile,
  ThreadMode,
  Sound,
  Updata,
  Autoupdata,
  ScrollTip,
  logo,
  // Where the program looks for updates and its web pages.
  UpdateServer,  // scheme and host of the update server
  ProductPage,
  SupportPage,
  LatestPage,
  UpdateKey,  // a PEM file with the update signing key; empty: the built-in key
};

enum class SettingType { Text, Number, Boolean };

// How a key's default is formed.
enum class DefaultRule {
  Literal,                 // `defaultText` itself
  InProgramFolder,         // the program folder + `defaultText`
  ProgramSubfolderOrSelf,  // the program folder + `defaultText` when that folder exists, else the program folder
};

struct SettingInfo {
  SettingKey key;
  const char* name;
  SettingType type;
  DefaultRule rule;
  const char* defaultText;
  int32_t minValue;  // Number keys: a value outside minValue..maxValue reads as the default
  int32_t maxValue;
};

const SettingInfo& InfoOf(SettingKey key);

// Decimal whole number with an optional sign, as the file stores it; empty
// for anything else (blanks, hex, trailing text, overflow).
bool ParseWholeNumber(const QString& text, int32_t& value);

class SettingsFile {
 public:
  // `programFolder` ends with '/'.
  explicit SettingsFile(QString programFolder);

  QString Path() const;
  QString DefaultText(SettingKey key) const;

  QString ReadText(SettingKey key) const;
  // Number and Boolean keys; text that is not a number, or a number out of
  // the key's range, gives the default.
  int32_t ReadNumber(SettingKey key) const;
  bool ReadBoolean(SettingKey key) const;

  // False when the file cannot be written.
  bool WriteText(SettingKey key, const QString& value) const;
  bool WriteNumber(SettingKey key, int32_t value) const;
  bool WriteBoolean(SettingKey key, bool value) const;

 private:
  QString folder_;
};

}  // namespace os

/*
 * Ties each option to its SettingKey, reading and writing through a SettingsFile made for that
 * call. Setters hand the write's result to Written, which emits Changed.
 */
#include "compose/Options.h"

using os::SettingKey;

// The write has already happened when this runs, so a slot that reads the option back gets the new
// value.
bool TOptions::Written(SettingKey key, bool ok) {
  if (ok) emit Changed(key);
  return ok;
}

int TOptions::Priority() const { return File().ReadNumber(SettingKey::ThreadMode); }
bool TOptions::SetPriority(int index) {
  return Written(SettingKey::ThreadMode, File().WriteNumber(SettingKey::ThreadMode, index));
}

bool TOptions::Sound() const { return File().ReadBoolean(SettingKey::Sound); }
bool TOptions::SetSound(bool on) { return Written(SettingKey::Sound, File().WriteBoolean(SettingKey::Sound, on)); }

QString TOptions::SoundFile() const { return File().ReadText(SettingKey::SoundFile); }
bool TOptions::SetSoundFile(const QString& file) {
  return Written(SettingKey::SoundFile, File().WriteText(SettingKey::SoundFile, file));
}
QString TOptions::DefaultSoundFile() const { return File().DefaultText(SettingKey::SoundFile); }

// Updata holds the on/off switch; the period is stored apart, under Autoupdata.
bool TOptions::Update() const { return File().ReadBoolean(SettingKey::Updata); }
bool TOptions::SetUpdate(bool on) { return Written(SettingKey::Updata, File().WriteBoolean(SettingKey::Updata, on)); }

int TOptions::UpdatePeriod() const { return File().ReadNumber(SettingKey::Autoupdata); }
bool TOptions::SetUpdatePeriod(int index) {
  return Written(SettingKey::Autoupdata, File().WriteNumber(SettingKey::Autoupdata, index));
}

#pragma once
// A key of the user's registry, kept as a key file: the key
// "Software\Vendor\Thing" is the INI file
//   <config home>/registry/software/vendor/thing.ini
// with its values in the section [Values]. Key names match regardless of
// case, as registry keys do.

#include <QString>

namespace os {

class RegistryKey {
 public:
  // `configHome` is $XDG_CONFIG_HOME; `keyPath` uses '\' or '/' between parts.
  // A path with a control character names no key: it cannot be written, and
  // reads give the fallback.
  RegistryKey(const QString& configHome, const QString& keyPath);

  QString FilePath() const { return file_; }  // empty for no key
  bool Exists() const;
  // Creates the key when missing. False when it cannot be written.
  bool WriteString(const QString& name, const QString& value) const;
  QString ReadString(const QString& name, const QString& fallback = {}) const;
  // Removes the key with its values; true when it is gone.
  bool Delete() const;

 private:
  QString file_;
};

}  // namespace os

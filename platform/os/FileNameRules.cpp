/*
 * Judges names by their characters alone, without asking the file system, and the update rule
 * applies the file name rule both before and after shortening.
 */
#include "platform/os/FileNameRules.h"

#include "platform/os/InstallPaths.h"

namespace os {

bool HasControlCharacter(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f)) return true;
  }
  return false;
}

bool IsSafeFileName(QStringView name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':')) return false;
  return !HasControlCharacter(name);
}

std::optional<QString> UpdateTargetName(const QString& downloadName) {
  if (!IsSafeFileName(downloadName)) return std::nullopt;
  const QString target = downloadName.chopped(1);
  // Shortening can spoil a good name: "x" becomes empty and "..x" becomes "..", so the result is
  // judged again.
  if (!IsSafeFileName(target) || target == QLatin1String(kUpdateList)) return std::nullopt;
  return target;
}

bool IsTemporaryFileTag(QStringView tag) {
  if (tag.size() != 6) return false;
  bool upper = false, lowerOrDigit = false;
  for (const QChar c : tag) {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
      upper = true;
    else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
      lowerOrDigit = true;
    else
      return false;
  }
  // Digits count with the small letters, so "ABC123" passes while "ABCDEF" does not.
  return upper && lowerOrDigit;
}

}  // namespace os

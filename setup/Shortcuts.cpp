/*
 * Turns a name, a target and optional looks into the UTF-8 text of a desktop entry. Both builders
 * quote the target as an Exec argument first and escape the result as a string value second; a
 * reader undoes the two in the opposite order, so the calls can't be swapped. The icon and
 * category lines come last, and each is left out when its value is empty.
 */
#include "setup/Shortcuts.h"

#include <QFileInfo>

namespace setup {

QString EscapeEntryValue(const QString& value) {
  QString out;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\t': out += QLatin1String("\\t"); break;
      default: out += c;
    }
  }
  // Readers skip blanks after '=', so a leading space must be written as \s to survive.
  if (out.startsWith(QLatin1Char(' '))) out.replace(0, 1, QLatin1String("\\s"));
  return out;
}

QString QuoteExecArgument(const QString& argument) {
  QString out = QStringLiteral("\"");
  for (const QChar c : argument) {
    // EscapeEntryValue() later doubles this backslash: '$' becomes \$ here and \\$ in the file.
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    // A lone '%' would start a field code such as %f.
    if (c == QLatin1Char('%')) out += QLatin1Char('%');
    out += c;
  }
  return out + QLatin1Char('"');
}

namespace {

QString looksLines(const EntryLooks& looks) {
  QString lines;
  if (!looks.icon.isEmpty()) lines += QStringLiteral("Icon=") + EscapeEntryValue(looks.icon) + QLatin1Char('\n');
  if (!looks.categories.isEmpty())
    lines += QStringLiteral("Categories=") + EscapeEntryValue(looks.categories) + QLatin1Char('\n');
  return lines;
}

}  // namespace

QByteArray ProgramEntryText(const QString& name, const QString& program, const EntryLooks& looks) {
  const QString folder = QFileInfo(program).path() + QLatin1Char('/');
  // The multi-argument arg() substitutes in one pass, so a name holding "%2" stays as it is.
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\nTerminal=false\n")
                           .arg(EscapeEntryValue(name), EscapeEntryValue(QuoteExecArgument(program)),
                                EscapeEntryValue(folder));
  return (text + looksLines(looks)).toUtf8();
}

QByteArray AddressEntryText(const QString& name, const QString& url, const EntryLooks& looks) {
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=xdg-open %2\nTerminal=false\n")
                           .arg(EscapeEntryValue(name), EscapeEntryValue(QuoteExecArgument(url)));
  return (text + looksLines(looks)).toUtf8();
}

}  // namespace setup

/*
 * Builds the text of desktop entries, escaping each inserted value so that it stays on its own
 * line.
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
  // Readers drop blanks after the '=', so a leading space must be written as \s.
  if (out.startsWith(QLatin1Char(' '))) out.replace(0, 1, QLatin1String("\\s"));
  return out;
}

QString QuoteExecArgument(const QString& argument) {
  QString out = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    // Exec lines use % for field codes, so a literal one is doubled: 50% becomes 50%%.
    if (c == QLatin1Char('%')) out += QLatin1Char('%');
    out += c;
  }
  return out + QLatin1Char('"');
}

QByteArray ProgramEntryText(const QString& name, const QString& program) {
  const QString folder = QFileInfo(program).path() + QLatin1Char('/');
  // Quoting comes before escaping, so a $ becomes \$ and then \\$. The single arg call replaces
  // all markers in one pass, so a %2 inside a name stays as text.
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\nTerminal=false\n")
                           .arg(EscapeEntryValue(name), EscapeEntryValue(QuoteExecArgument(program)),
                                EscapeEntryValue(folder));
  return text.toUtf8();
}

QByteArray LinkEntryText(const QString& name, const QString& url) {
  return QStringLiteral("[Desktop Entry]\nType=Link\nName=%1\nURL=%2\n")
      .arg(EscapeEntryValue(name), EscapeEntryValue(url))
      .toUtf8();
}

}  // namespace setup

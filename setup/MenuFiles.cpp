/*
 * Builds the paths and the text of the files that give a program its icon and its grouped menu.
 * Nothing is written here: each function returns a string or bytes for the caller to store. Names
 * pass through EscapeEntryValue in directory entries and through xml in menu files, as the two
 * formats escape differently.
 */
#include "setup/MenuFiles.h"

#include <QDir>

#include "setup/ProductNames.h"
#include "setup/Shortcuts.h"

namespace setup {
namespace {

QString xml(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QString IconFile(const QString& dataHome, int size) {
  // The size fills both %2 marks, so 48 gives the folder "48x48".
  return QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png").arg(dataHome).arg(size).arg(QLatin1String(kIconName));
}

QString MenuDirectoryFile(const QString& dataHome) {
  return dataHome + QStringLiteral("/desktop-directories/") + QLatin1String(kMenuDirectoryFile);
}

QString MergedMenuFile(const QString& configHome) {
  return configHome + QStringLiteral("/menus/applications-merged/") + QLatin1String(kMergedMenuFile);
}

QString DesktopFileId(const QString& applications, const QString& entryFile) {
  // With applications "/u/apps", the entry "/u/apps/Tools/x.desktop" becomes "Tools-x.desktop".
  return QDir(QDir::cleanPath(applications)).relativeFilePath(entryFile).replace(QLatin1Char('/'), QLatin1Char('-'));
}

QByteArray DirectoryEntryText(const QString& name, const QString& icon) {
  QString text = QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + EscapeEntryValue(name) + QLatin1Char('\n');
  if (!icon.isEmpty()) text += QStringLiteral("Icon=") + EscapeEntryValue(icon) + QLatin1Char('\n');
  return text.toUtf8();
}

QByteArray MergedMenuText(const QStringList& menuPath, const QString& directoryFile, const QStringList& entryIds) {
  QString text = QStringLiteral(
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n");
  QString indent = QStringLiteral("  ");
  // Each level opens a menu inside the one before and leaves it open, so the Directory and Include
  // that follow belong to the innermost.
  for (const QString& name : menuPath) {
    text += indent + QStringLiteral("<Menu>\n") + indent + QStringLiteral("  <Name>") + xml(name) +
            QStringLiteral("</Name>\n");
    indent += QStringLiteral("  ");
  }
  text += indent + QStringLiteral("<Directory>") + xml(directoryFile) + QStringLiteral("</Directory>\n");
  text += indent + QStringLiteral("<Include>\n");
  for (const QString& id : entryIds) text += indent + QStringLiteral("  <Filename>") + xml(id) + QStringLiteral("</Filename>\n");
  text += indent + QStringLiteral("</Include>\n");
  // Closes as many menus as were opened: for two levels the indent goes from six spaces to four,
  // then two. The outer Applications menu is closed last.
  for (qsizetype i = 0; i < menuPath.size(); ++i) {
    indent.chop(2);
    text += indent + QStringLiteral("</Menu>\n");
  }
  return (text + QStringLiteral("</Menu>\n")).toUtf8();
}

}  // namespace setup

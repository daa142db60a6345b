/*
 * Falls back to the output folder when the last file's path is empty, gone or a directory.
 */
#include "app/OutputFolder.h"

#include <QFileInfo>

#include "app/DesktopOpen.h"

void OpenOutput(QWidget* owner, const QString& lastOutputFile, const QString& outputFolder) {
  if (!lastOutputFile.isEmpty() && QFileInfo(lastOutputFile).isFile())
    ShowFileOrTell(owner, lastOutputFile);
  else
    OpenFolderOrTell(owner, outputFolder);
}

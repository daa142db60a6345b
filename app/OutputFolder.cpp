/*
 * Reveals the last output if it is still a regular file on disk, else opens the folder.
 */
#include "app/OutputFolder.h"

#include <QFileInfo>

#include "platform/os/DesktopActions.h"

void OpenOutput(const QString& lastOutputFile, const QString& outputFolder) {
  if (!lastOutputFile.isEmpty() && QFileInfo(lastOutputFile).isFile())
    os::ShowFileInFolder(lastOutputFile);
  else
    os::OpenFolder(outputFolder);
}

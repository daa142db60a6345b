#pragma once
// Opening the conversion output: the last written file shown in the file
// manager, or the output folder.

#include <QString>

// Shows `lastOutputFile` selected in the file manager when it still exists,
// otherwise opens `outputFolder`.
void OpenOutput(const QString& lastOutputFile, const QString& outputFolder);

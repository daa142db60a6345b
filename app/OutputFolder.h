#pragma once
// Opening the conversion output: the last written file shown in the file
// manager, or the output folder.

#include <QString>

class QWidget;

// Shows `lastOutputFile` selected in the file manager when it still exists,
// otherwise opens `outputFolder`; tells the user (over `owner`) when the
// desktop cannot.
void OpenOutput(QWidget* owner, const QString& lastOutputFile, const QString& outputFolder);

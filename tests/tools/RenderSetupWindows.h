#pragma once
// The setup programs' windows for the window renderer: every page of the
// installer with the build's payload, the uninstaller at work, and the
// program's icon at each size the installer writes.

#include <QString>

// Writes icon-<size>.png, setup-*.png and uninstall.png into `out`; false when one failed.
bool RenderSetupWindows(const QString& out);

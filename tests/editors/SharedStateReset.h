#pragma once
// What the editor tests leave in the program-wide state, undone.

#include "compose/Session.h"
#include "layers/Layers.h"

namespace editor_test {

// Releases the layers, empties the file list and clears the selection and
// drag state, so the next test starts as the program does.
inline void ResetSharedState() {
  Session().LayerList.Clear();
  Session().FileList.clear();
  Session().SelectedLayerIndex = -1;
  Session().MouseDragging = false;
  Session().ShiftLockActive = false;
}

}  // namespace editor_test

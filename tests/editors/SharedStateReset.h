#pragma once
// What the editor tests leave in the program-wide state, undone.

#include "app/Globals.h"
#include "layers/Layers.h"

namespace editor_test {

// Releases the layers, empties the file list and clears the selection and
// drag state, so the next test starts as the program does.
inline void ResetSharedState() {
  for (TLayer* layer : LayerList) layer->Release();
  LayerList.clear();
  FileList.clear();
  SelectedLayerIndex = -1;
  MouseDragging = false;
  ShiftLockActive = false;
}

}  // namespace editor_test

#include "compose/AfterDoneChoice.h"

void TAfterDoneModel::SetIndex(int index) {
  if (index < 0 || index >= kAfterDoneCount || TAfterDone(index) == value_) return;
  value_ = TAfterDone(index);
  emit Changed(value_);
}

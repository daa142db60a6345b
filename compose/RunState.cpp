/*
 * Stores the new state before announcing it, so slots calling State() agree.
 */
#include "compose/RunState.h"

void TRunStateModel::Set(TRunState state) {
  if (state == state_) return;
  state_ = state;
  emit Changed(state);
}

/*
 * Adds, finds and erases layers by position, freeing erased ones through Releaser.
 */
#include "compose/LayerList.h"

#include <algorithm>

void TLayerList::Insert(std::size_t index, TLayer* layer) {
  // Taken over before the insertion, so the layer is still released if the vector fails to grow.
  std::unique_ptr<TLayer, Releaser> owned(layer);
  if (!owned) return;
  layers_.insert(layers_.begin() + std::ptrdiff_t(std::min(index, layers_.size())), std::move(owned));
}

int TLayerList::IndexOf(const TLayer* layer) const {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].get() == layer) return int(i);
  return -1;
}

void TLayerList::Erase(std::size_t index) {
  if (index < layers_.size()) layers_.erase(layers_.begin() + std::ptrdiff_t(index));
}

#pragma once
// The watermark layers of the batch, owned: a layer leaves the list only
// through Erase or Clear, which free it. Index 0 is drawn last (on top).
// Reads hand out plain pointers that stay valid while the layer is listed.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "layers/Layers.h"

class TLayerList {
  // A layer's destructor is its own; Release frees what it owns, then it.
  struct Releaser {
    void operator()(TLayer* layer) const { layer->Release(); }
  };
  using Owned = std::vector<std::unique_ptr<TLayer, Releaser>>;

 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TLayer*;
    using difference_type = std::ptrdiff_t;
    using pointer = TLayer* const*;
    using reference = TLayer*;

    const_iterator() = default;
    explicit const_iterator(Owned::const_iterator at) : at_(at) {}
    TLayer* operator*() const { return at_->get(); }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator& operator--() { --at_; return *this; }
    difference_type operator-(const const_iterator& other) const { return at_ - other.at_; }
    bool operator==(const const_iterator&) const = default;

   private:
    Owned::const_iterator at_;
  };

  TLayerList() = default;
  TLayerList(const TLayerList&) = delete;
  TLayerList& operator=(const TLayerList&) = delete;

  std::size_t size() const { return layers_.size(); }
  bool empty() const { return layers_.empty(); }
  TLayer* operator[](std::size_t i) const { return layers_[i].get(); }
  // Bounds-checked.
  TLayer* at(std::size_t i) const { return layers_.at(i).get(); }
  TLayer* back() const { return layers_.back().get(); }
  const_iterator begin() const { return const_iterator(layers_.begin()); }
  const_iterator end() const { return const_iterator(layers_.end()); }

  // The list takes `layer` over; `index` is clamped to 0..size().
  void Insert(std::size_t index, TLayer* layer);
  void PushBack(TLayer* layer) { Insert(size(), layer); }
  // -1 when `layer` is not listed.
  int IndexOf(const TLayer* layer) const;
  // Frees the layer at `index`.
  void Erase(std::size_t index);
  void Swap(std::size_t a, std::size_t b) { layers_[a].swap(layers_[b]); }
  // Frees every layer.
  void Clear() { layers_.clear(); }

 private:
  Owned layers_;
};

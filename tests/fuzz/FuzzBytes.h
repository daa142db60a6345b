#pragma once
// Reads typed values off the front of a fuzz input; past its end every value
// is zero or empty, so any input is a complete set of values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  template <typename T>
  T Take() {
    T value{};
    const size_t n = std::min(sizeof(T), size_);
    std::memcpy(&value, data_, n);
    data_ += n;
    size_ -= n;
    return value;
  }
  bool TakeBool() { return Take<uint8_t>() & 1; }
  // A string of up to `max` bytes, its length taken first.
  std::string TakeString(size_t max) {
    const size_t n = std::min<size_t>({Take<uint8_t>(), max, size_});
    std::string s(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return s;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_), size_);
    data_ += size_;
    size_ = 0;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz

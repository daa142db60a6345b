#pragma once

#include <dlfcn.h>

#include <string>
#include <utility>

namespace media {

// Owner of one dlopen handle. The library stays mapped after dlclose: threads
// and exit handlers it started may still run its code (and leak reports can
// still name it).
class DlHandle {
 public:
  DlHandle() = default;
  explicit DlHandle(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
  ~DlHandle() { reset(); }
  DlHandle(const DlHandle&) = delete;
  DlHandle& operator=(const DlHandle&) = delete;
  DlHandle(DlHandle&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  DlHandle& operator=(DlHandle&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }

  explicit operator bool() const { return handle_ != nullptr; }
  void* symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
  void reset() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

 private:
  void* handle_ = nullptr;
};

}  // namespace media

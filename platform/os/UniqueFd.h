#pragma once
// Sole owner of a file descriptor: closed exactly once, when the owner goes
// or is given another. A close is never retried: Linux releases the
// descriptor even when close reports EINTR, and a retry could close a
// descriptor another thread has just been given.

namespace os {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Gives up ownership without closing.
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the held descriptor (if any, and unless it is `fd`) and holds `fd`.
  void reset(int fd = -1) noexcept;
  // Closes now and tells whether the close reported an error (errno set).
  // Empty afterwards either way. EINTR counts as closed: the descriptor is
  // gone and nothing was lost that a prior fsync did not already report.
  bool close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace os

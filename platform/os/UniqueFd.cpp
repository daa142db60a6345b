#include "platform/os/UniqueFd.h"

#include <cerrno>

#include <unistd.h>

namespace os {

void UniqueFd::reset(int fd) noexcept {
  if (fd == fd_) return;
  if (fd_ >= 0) {
    const int saved = errno;  // a destructor on an error path keeps that error's errno
    ::close(fd_);
    errno = saved;
  }
  fd_ = fd;
}

bool UniqueFd::close() noexcept {
  const int fd = release();
  if (fd < 0) return true;
  return ::close(fd) == 0 || errno == EINTR;
}

}  // namespace os

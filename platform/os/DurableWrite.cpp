#include "platform/os/DurableWrite.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/UniqueFd.h"

namespace os {
namespace {

std::string folderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, slash);
}

// Removes `path` keeping the errno that explains the failure.
bool removeAfterFailure(const char* path) {
  const int saved = errno ? errno : EIO;
  ::unlink(path);
  errno = saved;
  return false;
}

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

bool CopyAll(int from, int to) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !WriteAll(to, buffer, std::size_t(n))) return false;
  }
}

bool WriteNewFile(const char* path, std::uint32_t mode, const std::function<bool(int fd)>& fill) {
  // Private until complete: the final mode is given only once the content is whole.
  UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd) return false;
  errno = 0;
  if (!fill(fd.get()) || ::fchmod(fd.get(), mode & 07777) != 0 || ::fsync(fd.get()) != 0 || !fd.close())
    return removeAfterFailure(path);
  return true;
}

bool WriteNewFile(const char* path, const char* data, std::size_t size, std::uint32_t mode) {
  return WriteNewFile(path, mode, [&](int fd) { return WriteAll(fd, data, size); });
}

bool SyncFolderOf(const char* path) {
  UniqueFd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return false;
  // Some file systems cannot flush a folder and say so with EINVAL; their
  // names are as durable as they will get.
  return ::fsync(folder.get()) == 0 || errno == EINVAL;
}

}  // namespace os

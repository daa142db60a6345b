/*
 * Checks the ownership rules of a file descriptor holder with real descriptors on /dev/null. Each
 * test opens one, passes it through a move, reset, release or close, and asks the system whether
 * the number is still open.
 */
#include "platform/os/UniqueFd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// F_GETFD changes nothing and fails on a number that is not open, which makes it a plain test for
// openness.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A fresh descriptor the test owns until it hands it over.
int openNull() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(UniqueFdTest, ClosesWhatItHoldsWhenItGoes) {
  const int fd = openNull();
  { const os::UniqueFd held(fd); }
  EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFdTest, MovingHandsOverWithoutClosing) {
  const int fd = openNull();
  os::UniqueFd second;
  {
    os::UniqueFd first(fd);
    second = std::move(first);
    EXPECT_FALSE(first);
  }
  // The first owner has been destroyed by now; had it kept the number after the move, the
  // descriptor would be closed.
  EXPECT_TRUE(isOpen(fd));
  EXPECT_EQ(second.get(), fd);
  os::UniqueFd third(std::move(second));
  EXPECT_EQ(third.get(), fd);
  EXPECT_EQ(second.get(), -1);
}

TEST(UniqueFdTest, MoveAssignmentClosesTheOneItHeld) {
  const int old = openNull();
  const int incoming = openNull();
  os::UniqueFd held(old);
  held = os::UniqueFd(incoming);
  EXPECT_FALSE(isOpen(old));
  EXPECT_TRUE(isOpen(incoming));
}

TEST(UniqueFdTest, ResetToTheSameDescriptorKeepsItOpen) {
  const int fd = openNull();
  os::UniqueFd held(fd);
  // A reset that closed the old number without comparing would close the very descriptor it is
  // about to hold.
  held.reset(fd);
  EXPECT_TRUE(isOpen(fd));
  EXPECT_EQ(held.get(), fd);
}

TEST(UniqueFdTest, ReleasedDescriptorIsTheCallersToClose) {
  const int fd = openNull();
  int released = -1;
  {
    os::UniqueFd held(fd);
    released = held.release();
  }
  EXPECT_EQ(released, fd);
  EXPECT_TRUE(isOpen(fd));
  ::close(fd);
}

TEST(UniqueFdTest, CloseReportsOnceAndLeavesNothingToCloseAgain) {
  const int fd = openNull();
  os::UniqueFd held(fd);
  EXPECT_TRUE(held.close());
  EXPECT_FALSE(isOpen(fd));
  EXPECT_FALSE(held);
  // The number may be given to someone else now; the owner must not touch it.
  const int reused = openNull();
  held.reset();
  // Closing an empty holder reports success.
  EXPECT_TRUE(held.close());
  EXPECT_TRUE(isOpen(reused));
  ::close(reused);
}

TEST(UniqueFdTest, CloseOfADescriptorAlreadyGoneIsAnError) {
  const int fd = openNull();
  ::close(fd);
  os::UniqueFd held(fd);
  // Cleared first, so that the EBADF checked below must come from this close.
  errno = 0;
  EXPECT_FALSE(held.close());
  EXPECT_EQ(errno, EBADF);
}

}  // namespace

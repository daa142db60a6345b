#pragma once
// Runs the Qt event loop until a condition holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace testing_wait {

// True as soon as `done()` holds, false once `ms` have passed without it.
// The answer is the check that ended the wait, never a later one: a
// condition that holds only for a moment (a thread asleep, a last event)
// is not asked twice.
template <typename Predicate>
bool RunEventsUntil(Predicate&& done, int ms, int sliceMs = 10) {
  QDeadlineTimer deadline(ms);
  for (;;) {
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
  }
}

}  // namespace testing_wait

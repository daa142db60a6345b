/*
 * Receives the libraries' log messages, keeps the last error line for the calling thread's capture
 * and passes each message on. InstallLogDispatch registers dispatch, a Scope selects the thread's
 * capture and restores the previous one, and WithReason reads the recorded line. The selection is
 * per thread and needs no lock; the line itself sits behind a mutex and the forwarder is atomic.
 */
#include "platform/media/LogCapture.h"

#include <atomic>

#include "platform/media/AVFunctions.h"

namespace media {
namespace {

thread_local LogCapture* current = nullptr;
std::atomic<LogForwarder> forwarder{nullptr};

// A line may arrive in pieces; each thread gathers its own until it ends.
void capture(void* avcl, int level, const char* fmt, va_list args) {
  thread_local std::string partial;
  thread_local int partialLevel = AV_LOG_QUIET;
  // Higher levels are less severe. With a line already begun the piece is still taken, since it
  // may be its continuation.
  if (level > AV_LOG_ERROR && partial.empty()) return;
  char piece[1024];
  int printPrefix = 0;  // the context's address means nothing to a user
  va_list copy;
  va_copy(copy, args);
  av::av_log_format_line2(avcl, level, fmt, copy, piece, sizeof piece, &printPrefix);
  va_end(copy);
  if (partial.empty()) {
    // The first piece sets the level and the prefix for the whole line.
    partialLevel = level;
    const AVClass* cls = avcl ? *static_cast<AVClass* const*>(avcl) : nullptr;
    if (cls && cls->item_name) partial = std::string(cls->item_name(avcl)) + ": ";
  }
  partial += piece;
  const std::size_t end = partial.find('\n');
  // The size limit ends a line whose newline never comes.
  if (end == std::string::npos && partial.size() < 4096) return;
  std::string line = partial.substr(0, end);
  partial.clear();
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (partialLevel <= AV_LOG_ERROR && current && !line.empty()) current->Record(line);
}

void dispatch(void* avcl, int level, const char* fmt, va_list args) {
  if (current) {
    // Formatting consumes a va_list, and args is still needed for the forwarder below.
    va_list copy;
    va_copy(copy, args);
    capture(avcl, level, fmt, copy);
    va_end(copy);
  }
  if (const LogForwarder forward = forwarder.load(std::memory_order_acquire)) forward(avcl, level, fmt, args);
  else av::av_log_default_callback(avcl, level, fmt, args);
}

}  // namespace

LogCapture::Scope::Scope(LogCapture& capture) : previous_(current) { current = &capture; }
// Scopes must end on their own thread, in reverse order of creation.
LogCapture::Scope::~Scope() { current = previous_; }

void LogCapture::Record(const std::string& line) {
  std::lock_guard lock(mutex_);
  last_ = line;
}

std::string LogCapture::LastError() const {
  std::lock_guard lock(mutex_);
  return last_;
}

std::string WithReason(const std::string& message, const LogCapture& capture) {
  const std::string reason = capture.LastError();
  if (reason.empty() || message.find(reason) != std::string::npos) return message;
  return message + " (" + reason + ")";
}

void InstallLogDispatch() { av::av_log_set_callback(&dispatch); }

void SetLogForwarder(LogForwarder forward) { forwarder.store(forward, std::memory_order_release); }

}  // namespace media

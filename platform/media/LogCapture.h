#pragma once
// The last error line the libraries logged for a piece of work (one
// conversion, one file opened), so a failure can say why: the libraries'
// return codes are often generic ("Not yet implemented in FFmpeg, patches
// welcome") while the reason was logged just before.

#include <cstdarg>
#include <mutex>
#include <string>

namespace media {

class LogCapture {
 public:
  // Error lines logged on the calling thread go to `capture` while the
  // scope lives (scopes nest; the innermost wins).
  class Scope {
   public:
    explicit Scope(LogCapture& capture);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LogCapture* previous_;
  };

  void Record(const std::string& line);
  std::string LastError() const;

 private:
  mutable std::mutex mutex_;
  std::string last_;
};

// `message`, followed by the captured reason when there is one it does not
// already hold.
std::string WithReason(const std::string& message, const LogCapture& capture);

// The libraries' log callback: feeds the calling thread's capture, then hands
// the message to the forwarder (the attached logger), else to the libraries'
// own console output. Installed once the libraries are loaded.
using LogForwarder = void (*)(void* avcl, int level, const char* fmt, va_list args);
void InstallLogDispatch();
void SetLogForwarder(LogForwarder forwarder);

}  // namespace media

#pragma once
// The library logger: FFmpeg messages at or above a severity reach `OnLog`
// on the thread that created the logger, one line per message.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace media {

// Severity thresholds in the libraries' own scale (lower is more severe).
enum class TLogLevel : int {
  llQuiet = -8,
  llPanic = 0,
  llFatal = 8,
  llError = 16,
  llWarning = 24,
  llInfo = 32,
  llVerbose = 40,
  llDebug = 48,
};

// Threshold of the libraries' own console output, used while no logger is
// attached; the libraries must be loaded.
void SetConsoleLogLevel(TLogLevel level);

class TFFLogger : public QObject {
 public:
  // thread: an id of the thread that raised the message; level: its severity.
  using LogHandler = std::function<void(std::uint64_t thread, int level, const QString& message)>;

  explicit TFFLogger(QObject* parent = nullptr);
  ~TFFLogger() override;
  TFFLogger(const TFFLogger&) = delete;
  TFFLogger& operator=(const TFFLogger&) = delete;

  // Installs the library callback; the libraries must be loaded.
  void Attach();

  void SetLogLevel(TLogLevel level);
  TLogLevel LogLevel() const;

  LogHandler OnLog;

  // Delivers every message queued so far (normally done by the event loop).
  void DeliverPending();

 private:
  int level_;
};

}  // namespace media

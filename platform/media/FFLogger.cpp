#include "platform/media/FFLogger.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

#include "platform/media/AVFunctions.h"
#include "platform/media/LogCapture.h"

namespace media {
namespace {

// Messages travel from any library thread to the main thread through a
// lock-free stack: the callback allocates a node, swaps pointers and, once
// per batch, posts one wake-up; it never waits for the main thread.
struct LogNode {
  LogNode* next;
  std::uint64_t thread;
  int level;
  std::string text;
};

constexpr int kMaxPending = 4096;       // beyond this, messages are dropped
constexpr std::size_t kMaxLine = 4096;  // a line without its end is cut here

struct LogSink {
  std::atomic<LogNode*> head{nullptr};
  std::atomic<int> pending{0};
  std::atomic<bool> scheduled{false};
  std::atomic<int> level{static_cast<int>(TLogLevel::llError)};
  TFFLogger* logger = nullptr;  // main thread only
};

LogSink& sink() {
  static LogSink s;
  return s;
}

std::vector<LogNode*> takeAll() {
  LogNode* node = sink().head.exchange(nullptr, std::memory_order_acquire);
  std::vector<LogNode*> nodes;
  for (; node; node = node->next) nodes.push_back(node);
  sink().pending.fetch_sub(static_cast<int>(nodes.size()), std::memory_order_relaxed);
  return {nodes.rbegin(), nodes.rend()};  // oldest first
}

void drainOnMainThread() {
  sink().scheduled.store(false, std::memory_order_release);
  if (sink().logger) sink().logger->DeliverPending();
  else
    for (LogNode* node : takeAll()) delete node;
}

void scheduleDrain() {
  if (sink().scheduled.exchange(true, std::memory_order_acq_rel)) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app) QMetaObject::invokeMethod(app, &drainOnMainThread, Qt::QueuedConnection);
  else sink().scheduled.store(false, std::memory_order_release);
}

void push(int level, std::string text) {
  if (sink().pending.fetch_add(1, std::memory_order_relaxed) >= kMaxPending) {
    sink().pending.fetch_sub(1, std::memory_order_relaxed);
    return;
  }
  auto* node = new LogNode{nullptr, static_cast<std::uint64_t>(::syscall(SYS_gettid)), level, std::move(text)};
  node->next = sink().head.load(std::memory_order_relaxed);
  while (!sink().head.compare_exchange_weak(node->next, node, std::memory_order_release,
                                            std::memory_order_relaxed)) {
  }
  scheduleDrain();
}

void pushLine(int level, std::string line) {
  while (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  if (!line.empty()) push(level, std::move(line));
}

// A message may arrive in pieces; each thread gathers its pieces until the
// line ends. The library's format and arguments are expanded by the
// library's own formatter, never by passing the text on as a format.
void logCallback(void* avcl, int level, const char* fmt, va_list args) {
  if (level > sink().level.load(std::memory_order_relaxed)) return;
  thread_local int printPrefix = 1;
  thread_local std::string partial;
  char piece[1024];
  va_list copy;
  va_copy(copy, args);
  av::av_log_format_line2(avcl, level, fmt, copy, piece, sizeof piece, &printPrefix);
  va_end(copy);
  partial += piece;
  // Each ended line is a message of its own; an unended one waits for the
  // rest, unless it grows too long.
  std::size_t start = 0;
  for (std::size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1)
    pushLine(level, partial.substr(start, end - start));
  partial.erase(0, start);
  if (partial.size() >= kMaxLine) {
    pushLine(level, partial);
    partial.clear();
  }
}

}  // namespace

void SetConsoleLogLevel(TLogLevel level) { av::av_log_set_level(static_cast<int>(level)); }

TFFLogger::TFFLogger(QObject* parent) : QObject(parent), level_(static_cast<int>(TLogLevel::llError)) {}

TFFLogger::~TFFLogger() {
  if (sink().logger != this) return;
  sink().logger = nullptr;
  SetLogForwarder(nullptr);
}

void TFFLogger::Attach() {
  sink().logger = this;
  sink().level.store(level_, std::memory_order_relaxed);
  SetLogForwarder(&logCallback);
  InstallLogDispatch();
}

void TFFLogger::SetLogLevel(TLogLevel level) {
  level_ = static_cast<int>(level);
  if (sink().logger == this) sink().level.store(level_, std::memory_order_relaxed);
}

TLogLevel TFFLogger::LogLevel() const { return static_cast<TLogLevel>(level_); }

void TFFLogger::DeliverPending() {
  for (LogNode* node : takeAll()) {
    const QString text = QString::fromUtf8(node->text.data(), static_cast<qsizetype>(node->text.size()));
    const std::uint64_t thread = node->thread;
    const int level = node->level;
    delete node;
    if (OnLog && sink().logger == this) OnLog(thread, level, text);
  }
}

}  // namespace media

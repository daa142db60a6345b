#pragma once
// Probes a batch of files on a few worker threads, each with a one-thread
// decoder of its own, so the window keeps painting and answering while a
// folder is read. Results come back on the main thread, one per candidate,
// in the batch's order, however the probes finish.
//
// The threads share no text or picture: the workers get their own copies of
// the names, take the next candidate from an atomic counter, and hand each
// finished outcome over through a queue under a mutex; the event posted to
// the main thread only says "look".

#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "compose/ListItem.h"

struct TAddCandidate {
  QString Name;
  bool ExtensionRefused = false;  // the folder scan's filter test failed
};

enum class TProbeVerdict {
  Accepted,
  Unrecognised,  // cannot be opened or decoded, lasts one frame, or its extension is not a video's
  Skipped,       // already listed when the batch started: not probed
  Failed,        // an error while handling the entry
};

struct TProbeOutcome {
  TProbeVerdict Verdict = TProbeVerdict::Unrecognised;
  std::optional<TList_item> Item;
};

class TFileAdder : public QObject {
 public:
  // Candidate `index` of the batch with its outcome.
  using ResultHandler = std::function<void(int index, const TAddCandidate&, TProbeOutcome&)>;
  // After the last result, or after a cancel once the worker has stopped.
  using FinishHandler = std::function<void(bool cancelled)>;

  // `probes`: files probed side by side (at least one).
  explicit TFileAdder(int probes = DefaultProbeCount());
  ~TFileAdder() override;

  // A probe of a 1080p H.264 file takes about 30 ms of one core and holds
  // some 20 MB of decoded pictures at its peak: two side by side halve a
  // batch's time and keep the adding within 64 MiB of the idle program.
  static int DefaultProbeCount();
  int ProbeCount() const { return probes_; }

  bool Busy() const { return busy_; }
  // Starts a batch; false while one runs. `listed` are the paths already in
  // the list, which the worker does not probe.
  bool Start(std::vector<TAddCandidate> batch, QSet<QString> listed, ResultHandler onResult, FinishHandler onFinish);
  // Stops after the files being probed; the finish handler runs with
  // `cancelled` set, from the event loop.
  void Cancel();
  // Stops the workers and waits for them; nothing more is reported.
  void Abandon();

 private:
  struct Handed {
    int Generation;
    int Index;  // -1: one worker has finished
    TProbeOutcome Outcome;
  };
  // What every worker of one batch reads; written before they start.
  struct Work {
    std::vector<QString> Names;
    std::vector<bool> Refused;
    QSet<QString> Listed;
    int Generation = 0;
    std::atomic<size_t> Next{0};  // the next candidate to probe
  };

  void Probe(Work& work);
  void Hand(Handed handed);
  void TakeHanded();
  void DeliverInOrder();
  void Finish();
  void Join();
  // The batch's handlers and main-thread state dropped; no longer busy.
  void Forget();

  const int probes_;
  std::vector<TAddCandidate> batch_;
  ResultHandler onResult_;
  FinishHandler onFinish_;
  std::unique_ptr<Work> work_;
  std::vector<std::thread> workers_;
  std::mutex handedLock_;
  std::deque<Handed> handed_;
  std::atomic<bool> stop_{false};
  // Main thread only: outcomes that came before an earlier candidate's.
  std::map<int, TProbeOutcome> waiting_;
  int nextToDeliver_ = 0;
  int workersRunning_ = 0;
  int generation_ = 0;  // results of an abandoned batch are dropped
  bool busy_ = false;
  bool cancelled_ = false;
};

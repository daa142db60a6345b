#pragma once
// Probes a batch of files on a worker thread with a decoder of its own, so
// the window keeps painting and answering while a folder is read. Results
// come back on the main thread, one per candidate, in the batch's order.

#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "app/ListItem.h"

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

  TFileAdder() = default;
  ~TFileAdder() override;

  bool Busy() const { return busy_; }
  // Starts a batch; false while one runs. `listed` are the paths already in
  // the list, which the worker does not probe.
  bool Start(std::vector<TAddCandidate> batch, QSet<QString> listed, ResultHandler onResult, FinishHandler onFinish);
  // Stops after the file being probed; the finish handler runs with
  // `cancelled` set, from the event loop.
  void Cancel();
  // Stops the worker and waits for it; nothing more is reported.
  void Abandon();

 private:
  void Work(std::vector<TAddCandidate> batch, QSet<QString> listed, int generation);
  void Deliver(int generation, int index, TProbeOutcome outcome);
  void Finish(int generation);
  void Join();

  std::vector<TAddCandidate> batch_;
  ResultHandler onResult_;
  FinishHandler onFinish_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  int generation_ = 0;  // results of an abandoned batch are dropped
  bool busy_ = false;
  bool cancelled_ = false;
};

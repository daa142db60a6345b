/*
 * Start copies the batch into a Work block and launches the workers, which claim indexes from it
 * and queue outcomes through Hand. Each queued entry posts one event, and TakeHanded takes one
 * entry per event on the object's thread. Outcomes that arrive early wait in a map until their
 * turn; the last worker's end message triggers Finish. Cancel lets that path run to its end, while
 * Abandon cuts it short and drops the handlers.
 */
#include "app/FileAdder.h"

#include <QMetaObject>

#include <algorithm>

#include "app/FileProbe.h"
#include "platform/media/FFDecoder.h"

namespace {

// A copy with a buffer of its own, so no reference count is shared between threads.
QString Own(const QString& text) { return QString(text.constData(), text.size()); }

// Every text of the entry gets a buffer of its own: none stays shared with
// the worker's names or its decoder.
void OwnTexts(TList_item& item) {
  for (QString* text : {&item.DisplayPath, &item.FullPath, &item.DurationText, &item.FileSizeText, &item.InputFormat,
                        &item.FrameRateText, &item.VideoBitrateText, &item.AudioBitrateText})
    *text = Own(*text);
}

TProbeOutcome ProbeOne(media::TFFDecoder& decoder, const QString& name) {
  TProbeOutcome outcome;
  // An exception leaving a thread's function would end the program, so it becomes a Failed verdict
  // for this one file.
  try {
    outcome.Item = ProbeVideoFile(decoder, name);
    outcome.Verdict = outcome.Item ? TProbeVerdict::Accepted : TProbeVerdict::Unrecognised;
  } catch (...) {
    outcome.Item.reset();
    outcome.Verdict = TProbeVerdict::Failed;
  }
  if (outcome.Item) OwnTexts(*outcome.Item);
  return outcome;
}

}  // namespace

TFileAdder::TFileAdder(int probes) : probes_(std::max(probes, 1)) {}

// Destroying a std::thread that is still joinable terminates the program, so the workers are
// joined first.
TFileAdder::~TFileAdder() { Abandon(); }

int TFileAdder::DefaultProbeCount() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, 2);
}

bool TFileAdder::Start(std::vector<TAddCandidate> batch, QSet<QString> listed, ResultHandler onResult,
                       FinishHandler onFinish) {
  if (busy_) return false;
  Join();
  busy_ = true;
  cancelled_ = false;
  stop_ = false;
  waiting_.clear();
  nextToDeliver_ = 0;
  work_ = std::make_unique<Work>();
  for (const TAddCandidate& c : batch) {
    work_->Names.push_back(Own(c.Name));
    work_->Refused.push_back(c.ExtensionRefused);
  }
  for (const QString& path : listed) work_->Listed.insert(Own(path));
  work_->Generation = ++generation_;
  batch_ = std::move(batch);
  onResult_ = std::move(onResult);
  onFinish_ = std::move(onFinish);
  // No more probes than files: an idle worker would only start and stop.
  workersRunning_ = std::clamp(int(batch_.size()), 1, probes_);
  for (int i = 0; i < workersRunning_; ++i) workers_.emplace_back(&TFileAdder::Probe, this, std::ref(*work_));
  return true;
}

// One worker: takes candidates until none is left or the batch is stopped.
void TFileAdder::Probe(Work& work) {
  media::TFFDecoder decoder;
  decoder.SetDecoderThreads(1);
  for (;;) {
    if (stop_) break;
    // Each index goes to one worker. With 3 names and 2 workers, 0, 1 and 2 are probed, and the
    // values 3 and 4 end the two loops.
    const size_t i = work.Next.fetch_add(1);
    if (i >= work.Names.size()) break;
    TProbeOutcome outcome;
    if (work.Listed.contains(work.Names[i]))
      outcome.Verdict = TProbeVerdict::Skipped;
    else if (work.Refused[i])
      outcome.Verdict = TProbeVerdict::Unrecognised;
    else
      outcome = ProbeOne(decoder, work.Names[i]);
    Hand({work.Generation, int(i), std::move(outcome)});
  }
  // Sent after the worker's last outcome; as the queue keeps its order, the final end message
  // finds all outcomes already taken.
  Hand({work.Generation, -1, {}});
}

void TFileAdder::Hand(Handed handed) {
  {
    const std::lock_guard<std::mutex> lock(handedLock_);
    handed_.push_back(std::move(handed));
  }
  QMetaObject::invokeMethod(this, [this] { TakeHanded(); }, Qt::QueuedConnection);
}

void TFileAdder::TakeHanded() {
  std::optional<Handed> next;
  {
    const std::lock_guard<std::mutex> lock(handedLock_);
    // An event left over from an abandoned batch may find nothing here, or take a newer entry
    // early; that entry's own event then finds one fewer.
    if (handed_.empty()) return;
    next.emplace(std::move(handed_.front()));
    handed_.pop_front();
  }
  if (next->Generation != generation_ || !busy_) return;
  if (next->Index >= 0) {
    waiting_.emplace(next->Index, std::move(next->Outcome));
    DeliverInOrder();
  } else if (--workersRunning_ == 0) {
    Finish();
  }
}

// Hands on every outcome whose candidates before it have all been handed on.
void TFileAdder::DeliverInOrder() {
  // If outcome 1 arrives before 0 it waits; when 0 comes, the loop delivers 0 and then 1.
  for (auto it = waiting_.find(nextToDeliver_); it != waiting_.end(); it = waiting_.find(nextToDeliver_)) {
    TProbeOutcome outcome = std::move(it->second);
    waiting_.erase(it);
    const int index = nextToDeliver_++;
    if (cancelled_ || !onResult_) continue;
    onResult_(index, batch_[size_t(index)], outcome);
    if (!busy_) return;  // the handler abandoned the batch
  }
}

void TFileAdder::Finish() {
  Join();
  // Moved out before Forget clears it and called last, when the object is no longer busy, so the
  // handler can start another batch.
  FinishHandler finish = std::move(onFinish_);
  Forget();
  if (finish) finish(cancelled_);
}

void TFileAdder::Cancel() {
  if (!busy_) return;
  cancelled_ = true;
  stop_ = true;
}

void TFileAdder::Abandon() {
  stop_ = true;
  ++generation_;
  // The join comes before the queue is cleared, because a worker may still hand over an outcome
  // while it stops.
  Join();
  {
    const std::lock_guard<std::mutex> lock(handedLock_);
    handed_.clear();
  }
  Forget();
}

void TFileAdder::Forget() {
  busy_ = false;
  onResult_ = nullptr;
  onFinish_ = nullptr;
  batch_.clear();
  waiting_.clear();
}

void TFileAdder::Join() {
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  workers_.clear();
  work_.reset();
}

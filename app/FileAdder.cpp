/*
 * Runs one batch at a time. Start gives the worker its own copies of the data, so stop_ is the
 * only member the worker reads; Work posts each outcome, then a final Finish, to the event loop of
 * this object's thread. Start, Cancel and Abandon belong on that thread too, since they change
 * members without a lock. A posted call carries its batch's generation, and one from an abandoned
 * batch no longer matches and is ignored.
 */
#include "app/FileAdder.h"

#include <QMetaObject>

#include "app/FileProbe.h"
#include "platform/media/FFDecoder.h"

TFileAdder::~TFileAdder() { Abandon(); }

bool TFileAdder::Start(std::vector<TAddCandidate> batch, QSet<QString> listed, ResultHandler onResult,
                       FinishHandler onFinish) {
  if (busy_) return false;
  Join();
  busy_ = true;
  cancelled_ = false;
  stop_ = false;
  // Copied before the move below: Deliver needs the candidates while the worker owns its own set.
  batch_ = batch;
  onResult_ = std::move(onResult);
  onFinish_ = std::move(onFinish);
  const int generation = ++generation_;
  worker_ = std::thread(&TFileAdder::Work, this, std::move(batch), std::move(listed), generation);
  return true;
}

void TFileAdder::Work(std::vector<TAddCandidate> batch, QSet<QString> listed, int generation) {
  media::TFFDecoder decoder;
  for (size_t i = 0; i < batch.size() && !stop_; ++i) {
    const TAddCandidate& c = batch[i];
    TProbeOutcome outcome;
    if (listed.contains(c.Name)) {
      outcome.Verdict = TProbeVerdict::Skipped;
    } else if (c.ExtensionRefused) {
      outcome.Verdict = TProbeVerdict::Unrecognised;
    } else {
      // An exception leaving a thread's function would end the program, so it becomes the verdict
      // of this one file.
      try {
        outcome.Item = ProbeVideoFile(decoder, c.Name);
        outcome.Verdict = outcome.Item ? TProbeVerdict::Accepted : TProbeVerdict::Unrecognised;
      } catch (...) {
        outcome.Verdict = TProbeVerdict::Failed;
      }
    }
    QMetaObject::invokeMethod(
        this, [this, generation, i, o = std::move(outcome)]() mutable { Deliver(generation, int(i), std::move(o)); },
        Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(this, [this, generation] { Finish(generation); }, Qt::QueuedConnection);
}

void TFileAdder::Deliver(int generation, int index, TProbeOutcome outcome) {
  if (generation != generation_ || cancelled_ || !onResult_) return;
  onResult_(index, batch_[size_t(index)], outcome);
}

void TFileAdder::Finish(int generation) {
  if (generation != generation_) return;
  Join();
  busy_ = false;
  // Taken out, and the members reset, before the call, so the handler may start another batch.
  FinishHandler finish = std::move(onFinish_);
  onResult_ = nullptr;
  onFinish_ = nullptr;
  batch_.clear();
  if (finish) finish(cancelled_);
}

void TFileAdder::Cancel() {
  if (!busy_) return;
  // The generation stays as it is: results already queued are dropped because of cancelled_, while
  // Finish still gets through.
  cancelled_ = true;
  stop_ = true;
}

void TFileAdder::Abandon() {
  stop_ = true;
  ++generation_;
  Join();
  busy_ = false;
  onResult_ = nullptr;
  onFinish_ = nullptr;
  batch_.clear();
}

void TFileAdder::Join() {
  if (worker_.joinable()) worker_.join();
}

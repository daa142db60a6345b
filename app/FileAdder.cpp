#include "app/FileAdder.h"

#include <QMetaObject>

#include "app/FileProbe.h"
#include "platform/media/FFDecoder.h"

TFileAdder::~TFileAdder() { Abandon(); }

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

}  // namespace

bool TFileAdder::Start(std::vector<TAddCandidate> batch, QSet<QString> listed, ResultHandler onResult,
                       FinishHandler onFinish) {
  if (busy_) return false;
  Join();
  busy_ = true;
  cancelled_ = false;
  stop_ = false;
  std::vector<QString> names;
  std::vector<bool> refused;
  for (const TAddCandidate& c : batch) {
    names.push_back(Own(c.Name));
    refused.push_back(c.ExtensionRefused);
  }
  QSet<QString> ownListed;
  for (const QString& path : listed) ownListed.insert(Own(path));
  batch_ = std::move(batch);
  onResult_ = std::move(onResult);
  onFinish_ = std::move(onFinish);
  const int generation = ++generation_;
  worker_ = std::thread(&TFileAdder::Work, this, std::move(names), std::move(refused), std::move(ownListed),
                        generation);
  return true;
}

void TFileAdder::Work(std::vector<QString> names, std::vector<bool> refused, QSet<QString> listed, int generation) {
  media::TFFDecoder decoder;
  for (size_t i = 0; i < names.size() && !stop_; ++i) {
    TProbeOutcome outcome;
    if (listed.contains(names[i])) {
      outcome.Verdict = TProbeVerdict::Skipped;
    } else if (refused[i]) {
      outcome.Verdict = TProbeVerdict::Unrecognised;
    } else {
      try {
        outcome.Item = ProbeVideoFile(decoder, names[i]);
        outcome.Verdict = outcome.Item ? TProbeVerdict::Accepted : TProbeVerdict::Unrecognised;
      } catch (...) {
        outcome.Verdict = TProbeVerdict::Failed;
      }
      if (outcome.Item) OwnTexts(*outcome.Item);
    }
    Hand({generation, int(i), std::move(outcome)});
  }
  Hand({generation, -1, {}});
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
    if (handed_.empty()) return;
    next.emplace(std::move(handed_.front()));
    handed_.pop_front();
  }
  if (next->Generation != generation_) return;
  if (next->Index < 0)
    Finish();
  else
    Deliver(next->Index, next->Outcome);
}

void TFileAdder::Deliver(int index, TProbeOutcome& outcome) {
  if (cancelled_ || !onResult_) return;
  onResult_(index, batch_[size_t(index)], outcome);
}

void TFileAdder::Finish() {
  Join();
  busy_ = false;
  FinishHandler finish = std::move(onFinish_);
  onResult_ = nullptr;
  onFinish_ = nullptr;
  batch_.clear();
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
  Join();
  {
    const std::lock_guard<std::mutex> lock(handedLock_);
    handed_.clear();
  }
  busy_ = false;
  onResult_ = nullptr;
  onFinish_ = nullptr;
  batch_.clear();
}

void TFileAdder::Join() {
  if (worker_.joinable()) worker_.join();
}

#pragma once
// The completion sound: a wave file played asynchronously through SDL audio.
// A file that is missing or no wave file plays nothing.
//
// Tests install a SoundRecorder, so nothing is played while it is installed.

#include <QString>

#include <vector>

namespace media {

class SoundHandler {
 public:
  virtual ~SoundHandler() = default;
  // True when playback started.
  virtual bool PlayAsync(const QString& waveFile) = 0;
};

// Stops what the last call started and plays `waveFile` in the background.
bool PlaySoundAsync(const QString& waveFile);

// Installs `handler` (nullptr: SDL again); returns the one it replaces.
SoundHandler* SetSoundHandler(SoundHandler* handler);

class SoundRecorder : public SoundHandler {
 public:
  SoundRecorder() : previous_(SetSoundHandler(this)) {}
  ~SoundRecorder() override { SetSoundHandler(previous_); }
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  bool PlayAsync(const QString& waveFile) override {
    Played.push_back(waveFile);
    return true;
  }

  std::vector<QString> Played;

 private:
  SoundHandler* previous_;
};

}  // namespace media

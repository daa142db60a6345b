/*
 * Plays a wave file in the background through an SDL audio device, or hands it to an installed
 * handler instead. Playing and swapping handlers take the same mutex, so a handler is not replaced
 * in the middle of a call. The SDL player is created at the first sound that finds no handler
 * installed, and it keeps its device open until the next sound or the end of the program.
 */
#include "platform/media/SoundPlayer.h"

#include <QFile>

#include <memory>
#include <mutex>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"

namespace media {
namespace {

struct WaveFree {
  void operator()(Uint8* samples) const { sdl::SDL_FreeWAV(samples); }
};
using WavePtr = std::unique_ptr<Uint8, WaveFree>;

// One device at a time: a new sound closes the one before.
class SdlSound : public SoundHandler {
 public:
  ~SdlSound() override {
    close();
    if (audioStarted_ && SDLLoaded()) sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool PlayAsync(const QString& waveFile) override {
    if (!SDLLoaded() || !QFile::exists(waveFile)) return false;
    if (!audioStarted_) {
      if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      audioStarted_ = true;
    }
    SDL_RWops* file = sdl::SDL_RWFromFile(QFile::encodeName(waveFile).constData(), "rb");
    if (!file) return false;
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!sdl::SDL_LoadWAV_RW(file, 1, &spec, &samples, &length)) return false;  // closes the file
    WavePtr owned(samples);
    // The earlier sound is cut off only now, so a file that fails to load leaves it playing.
    close();
    device_ = sdl::SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (device_ == 0) return false;
    // SDL copies the queued bytes, so the samples may be freed on return while the sound still
    // plays.
    if (sdl::SDL_QueueAudio(device_, owned.get(), length) != 0) {
      close();
      return false;
    }
    // A newly opened device is paused; this starts it.
    sdl::SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  void close() {
    if (device_ != 0 && SDLLoaded()) sdl::SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

  bool audioStarted_ = false;
  SDL_AudioDeviceID device_ = 0;
};

std::mutex handlerMutex;
SoundHandler* installed = nullptr;

SoundHandler& Sdl() {
  static SdlSound sound;
  return sound;
}

}  // namespace

bool PlaySoundAsync(const QString& waveFile) {
  std::lock_guard lock(handlerMutex);
  return (installed ? *installed : Sdl()).PlayAsync(waveFile);
}

SoundHandler* SetSoundHandler(SoundHandler* handler) {
  std::lock_guard lock(handlerMutex);
  SoundHandler* previous = installed;
  // The handler is not owned: whoever installs it must put another in place before destroying it.
  installed = handler;
  return previous;
}

}  // namespace media

/*
 * Opens the FFmpeg libraries and SDL from a folder and fills the function pointers declared for
 * them. LoadAVLib opens all FFmpeg libraries, binds every listed function and compares major
 * versions before it keeps anything; a failure clears the pointers again. SDL goes through
 * loadSDLLocked, either along with FFmpeg or by LoadSDL. One mutex guards the shared state during
 * loading and queries, but calls through the pointers do not take it, so loading has to finish
 * before other threads use them.
 */
#include "platform/media/LogCapture.h"
#include "platform/media/AVLib.h"

#include <QDir>

#include <array>
#include <mutex>

#include "platform/media/AVFunctions.h"
#include "platform/media/DlHandle.h"

// Must expand over the same lists as the header's declarations, or a declared pointer has no
// definition and linking fails.
#define VESTREL_DEFINE_FUNCTION(name) decltype(&::name) name = nullptr;
namespace av {
VESTREL_AVUTIL_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
VESTREL_AVCODEC_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
VESTREL_AVFORMAT_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
VESTREL_AVFILTER_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
VESTREL_SWSCALE_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
VESTREL_SWRESAMPLE_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
}  // namespace av
namespace sdl {
VESTREL_SDL_FUNCTIONS(VESTREL_DEFINE_FUNCTION)
}  // namespace sdl
#undef VESTREL_DEFINE_FUNCTION

namespace media {
namespace {

// Indexes kLibs, the handle arrays and the version array in checkVersions, so all of them must
// keep this order.
enum Lib { kAvutil, kSwresample, kSwscale, kAvcodec, kAvformat, kAvfilter, kLibCount };

struct LibInfo {
  const char* file;
  unsigned major;  // the headers' major version
};

// Dependencies first, so each library finds the ones it links against.
constexpr std::array<LibInfo, kLibCount> kLibs = {{
    {"libavutil.so.57", LIBAVUTIL_VERSION_MAJOR},
    {"libswresample.so.4", LIBSWRESAMPLE_VERSION_MAJOR},
    {"libswscale.so.6", LIBSWSCALE_VERSION_MAJOR},
    {"libavcodec.so.59", LIBAVCODEC_VERSION_MAJOR},
    {"libavformat.so.59", LIBAVFORMAT_VERSION_MAJOR},
    {"libavfilter.so.8", LIBAVFILTER_VERSION_MAJOR},
}};

// The handles are stored here so that the libraries stay open while the global pointers refer to
// them. lastError is not reset by a successful load, so it is meaningful only after a load has
// returned false.
struct State {
  std::mutex mutex;
  std::array<DlHandle, kLibCount> av;
  DlHandle sdl;
  bool avLoaded = false;
  bool sdlLoaded = false;
  QString lastError;
};

// A function-local static is built on first use and thread-safely, so loading also works during
// static initialisation.
State& state() {
  static State s;
  return s;
}

// Fn is deduced from the pointer variable, which gives the untyped symbol its signature. On
// failure fn is set to null; error is written only then.
template <typename Fn>
bool bind(const DlHandle& lib, const char* name, Fn& fn, QString& error) {
  fn = reinterpret_cast<Fn>(lib.symbol(name));
  if (!fn) error = QStringLiteral("missing function %1").arg(QLatin1String(name));
  return fn != nullptr;
}

// Needed after a failed load: some pointers may already refer to libraries whose handles are about
// to go out of scope.
void clearAV() {
#define VESTREL_CLEAR(name) av::name = nullptr;
  VESTREL_AVUTIL_FUNCTIONS(VESTREL_CLEAR)
  VESTREL_AVCODEC_FUNCTIONS(VESTREL_CLEAR)
  VESTREL_AVFORMAT_FUNCTIONS(VESTREL_CLEAR)
  VESTREL_AVFILTER_FUNCTIONS(VESTREL_CLEAR)
  VESTREL_SWSCALE_FUNCTIONS(VESTREL_CLEAR)
  VESTREL_SWRESAMPLE_FUNCTIONS(VESTREL_CLEAR)
#undef VESTREL_CLEAR
}

bool bindAV(const std::array<DlHandle, kLibCount>& libs, QString& error) {
  bool ok = true;
// A generic lambda, because each pointer has its own type. Since ok is tested first, nothing more
// is looked up after the first failure and error keeps naming that function.
#define VESTREL_BIND(lib) [&](auto& fn, const char* name) { ok = ok && bind(libs[lib], name, fn, error); }
  auto avutil = VESTREL_BIND(kAvutil);
  auto avcodec = VESTREL_BIND(kAvcodec);
  auto avformat = VESTREL_BIND(kAvformat);
  auto avfilter = VESTREL_BIND(kAvfilter);
  auto swscale = VESTREL_BIND(kSwscale);
  auto swresample = VESTREL_BIND(kSwresample);
#undef VESTREL_BIND
// Adapts the one-argument form of the lists: av_free becomes avutil(av::av_free, "av_free").
#define X_AVUTIL(name) avutil(av::name, #name);
#define X_AVCODEC(name) avcodec(av::name, #name);
#define X_AVFORMAT(name) avformat(av::name, #name);
#define X_AVFILTER(name) avfilter(av::name, #name);
#define X_SWSCALE(name) swscale(av::name, #name);
#define X_SWRESAMPLE(name) swresample(av::name, #name);
  VESTREL_AVUTIL_FUNCTIONS(X_AVUTIL)
  VESTREL_AVCODEC_FUNCTIONS(X_AVCODEC)
  VESTREL_AVFORMAT_FUNCTIONS(X_AVFORMAT)
  VESTREL_AVFILTER_FUNCTIONS(X_AVFILTER)
  VESTREL_SWSCALE_FUNCTIONS(X_SWSCALE)
  VESTREL_SWRESAMPLE_FUNCTIONS(X_SWRESAMPLE)
#undef X_AVUTIL
#undef X_AVCODEC
#undef X_AVFORMAT
#undef X_AVFILTER
#undef X_SWSCALE
#undef X_SWRESAMPLE
  return ok;
}

// Calls through the freshly bound pointers, so bindAV must have succeeded first. Structure layouts
// come from the headers and may change between major versions, which is why a mismatch is refused.
bool checkVersions(QString& error) {
  // The major number sits above the low 16 bits: 57.28.100 is packed as 3742820, and shifting
  // gives 57.
  const std::array<unsigned, kLibCount> found = {
      av::avutil_version() >> 16,   av::swresample_version() >> 16, av::swscale_version() >> 16,
      av::avcodec_version() >> 16,  av::avformat_version() >> 16,   av::avfilter_version() >> 16,
  };
  for (int i = 0; i < kLibCount; ++i) {
    if (found[i] != kLibs[i].major) {
      error = QStringLiteral("%1 has major version %2, expected %3")
                  .arg(QLatin1String(kLibs[i].file))
                  .arg(found[i])
                  .arg(kLibs[i].major);
      return false;
    }
  }
  return true;
}

// QDir returns an absolute file name unchanged, so such a name overrides the folder.
QString libraryPath(const QString& folder, const QString& file) { return QDir(folder).filePath(file); }

// The caller must hold the mutex. Once SDL is loaded, later calls succeed at once and ignore their
// folder and file name.
bool loadSDLLocked(State& s, const QString& folder, const QString& fileName) {
  if (s.sdlLoaded) return true;
  // The Windows name of the library means the platform's SDL.
  const QString file = fileName.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)
                           ? QString::fromLatin1(kSDLLibraryName)
                           : fileName;
  DlHandle lib(libraryPath(folder, file).toStdString());
  if (!lib) {
    s.lastError = QStringLiteral("cannot open %1: %2").arg(file, QString::fromLocal8Bit(dlerror()));
    return false;
  }
  bool ok = true;
// The macro argument order follows bind; #name must be the plain SDL name, as that is the exported
// symbol.
#define X_SDL(name) ok = ok && bind(lib, #name, sdl::name, s.lastError);
  VESTREL_SDL_FUNCTIONS(X_SDL)
#undef X_SDL
  if (!ok) {
#define X_SDL_CLEAR(name) sdl::name = nullptr;
    VESTREL_SDL_FUNCTIONS(X_SDL_CLEAR)
#undef X_SDL_CLEAR
    return false;
  }
  // Moved only after every function is bound; until then a return drops the local handle and
  // leaves the state as it was.
  s.sdl = std::move(lib);
  s.sdlLoaded = true;
  return true;
}

}  // namespace

// The folder counts only for what is not loaded yet. If FFmpeg loads but SDL does not, the result
// is false while FFmpeg stays loaded, and a later call tries SDL alone.
bool LoadAVLib(const QString& folder, bool withSDL) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.avLoaded) {
    std::array<DlHandle, kLibCount> libs;
    for (int i = 0; i < kLibCount; ++i) {
      libs[i] = DlHandle(libraryPath(folder, QLatin1String(kLibs[i].file)).toStdString());
      if (!libs[i]) {
        s.lastError = QStringLiteral("cannot open %1: %2")
                          .arg(QLatin1String(kLibs[i].file), QString::fromLocal8Bit(dlerror()));
        return false;
      }
    }
    // The order matters: || skips the version check when binding failed, as it would call null
    // pointers.
    if (!bindAV(libs, s.lastError) || !checkVersions(s.lastError)) {
      clearAV();
      return false;
    }
    s.av = std::move(libs);
    s.avLoaded = true;
    // Reached once, since avLoaded is not reset. The mutex is still held and is not recursive, so
    // nothing called from here may use AVLibLoaded, LastLoadError or the other functions that lock
    // it.
    InstallLogDispatch();
  }
  return !withSDL || loadSDLLocked(s, folder, QString::fromLatin1(kSDLLibraryName));
}

bool AVLibLoaded() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.avLoaded;
}

bool LoadSDL(const QString& folder, const QString& fileName) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return loadSDLLocked(s, folder, fileName);
}

bool SDLLoaded() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.sdlLoaded;
}

// Returns a copy made under the lock, so a load on another thread cannot change the text while it
// is read.
QString LastLoadError() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.lastError;
}

}  // namespace media

#pragma once
// What the windows share for the whole run of the program: the batch, the
// layers, the effect values, the run's state and the preview and drag state
// of the main window and the editors. One session per program, reached
// through Session(). Fields are touched on the main thread only unless their
// comment names another thread.
//
// The layer rule: the encoder's frame hook and the player's video hook draw
// the layers on their own threads, and drawing writes layer state. Both hold
// LayersLock around every use of LayerList or a layer. The main thread holds
// it whenever it changes the list or a layer's fields while a hook may run:
// loading and clearing the lists, and for the whole time an editor is open
// (editors open with the player stopped and outside a run, so nothing waits
// on it meanwhile). The main thread never holds it while it waits for the
// player or the encoder, since their hooks may be waiting for it.

#include <QPoint>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "compose/AfterDoneChoice.h"
#include "compose/LayerList.h"
#include "compose/ListItem.h"
#include "compose/Options.h"
#include "compose/RunState.h"
#include "layers/EffectEngine.h"
#include "layers/EffectValues.h"
#include "layers/Layers.h"

struct TSession {
  // The batch, in the order the files were added.
  std::vector<TList_item> FileList;
  // Every watermark layer, owned; index 0 is drawn last (on top). Hook
  // threads and the main thread, under LayersLock (see above).
  TLayerList LayerList;
  std::mutex LayersLock;
  // The editors' preview frame.
  TFrameBitmap PreviewFrame;

  int32_t SelectedFileIndex = -1;   // -1: none
  int32_t SelectedLayerIndex = -1;  // -1: none
  bool AppClosing = false;          // set once the main window starts closing
  bool LoadingControls = false;     // controls are being filled from a layer
  bool FirstShow = true;            // until the main window's first show

  // The conversion run's results.
  QString LastOutputFile;
  bool StopRequested = false;
  int32_t FailureCount = 0;
  TRunStateModel RunState;
  TAfterDoneModel AfterDoneAction;

  // Playback and drag state shared by the main window and the editors.
  int64_t PreviewDuration = 0;
  int64_t SeekTarget = 0;
  bool ResumeAfterSeek = false;
  bool MouseDragging = false;
  QPoint DragCursorPos;

  // Written on the main thread, read by the frame hooks' threads (atomics).
  TEffectParams EffectParams;
  // The effects' engine with the old-film clip; any thread, one pass at a
  // time under its own lock.
  TEffectEngine EffectEngine;

  // The editors' timeline cursor and preview-drag axis lock.
  int32_t TimelineCursor = 10;  // x in timeline pixels; its y is always 3
  TRect TimelineCursorRect;
  double TimelinePosition = 0;  // 1/50 s (fractions from playback)
  bool ShiftLockActive = false;
  QPoint ShiftLockOrigin;

  // The options dialog's settings; the program's windows name its folder.
  TOptions Options;

  // The picture confirmed last in the clip-art browser.
  QString ChosenClipArtFile;
};

// The program's one session, made on first use and kept to the end.
TSession& Session();

#pragma once
// The state every window shares for the whole run of the program. The main
// window creates the lists and releases them; the editors, the output dialog
// and the frame hooks read and write the rest on the main thread, except
// where a field says otherwise.

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

#include "app/ListItem.h"
#include "layers/EffectEngine.h"
#include "layers/EffectValues.h"
#include "layers/Layers.h"

// The batch, in the order the files were added.
extern std::vector<TList_item> FileList;
// Every watermark layer; index 0 is drawn last (on top). Layers are freed
// through their Release.
extern std::vector<TLayer*> LayerList;
// The editors' preview frame.
extern TFrameBitmap PreviewFrame;

extern int32_t SelectedFileIndex;   // -1: none
extern int32_t SelectedLayerIndex;  // -1: none
extern bool AppClosing;             // set once the main window starts closing
extern bool LoadingControls;        // controls are being filled from a layer
extern bool FirstShow;              // until the main window's first show

// Run state of a conversion run.
extern QString LastOutputFile;
extern bool StopRequested;
extern int32_t FailureCount;
// What follows a run that ended without failure or stop: 0 No Action, 1 Exit,
// 2 Open Destination Folder, 3 Exit and Open Destination Folder, 4 Restart
// Computer, 5 Shut Down. Not saved; 2 at every start.
extern int32_t AfterDoneAction;

// Playback and drag state shared by the main window and the editors.
extern int64_t PreviewDuration;
extern int64_t SeekTarget;
extern bool ResumeAfterSeek;
extern bool MouseDragging;
extern QPoint DragCursorPos;

// The eleven whole-frame effect values, read by the frame hooks' threads,
// and the engine that applies them to each frame.
extern TEffectParams EffectParams;
extern TEffectEngine EffectEngine;

// The editors' timeline cursor and preview-drag axis lock.
extern int32_t TimelineCursor;  // x in timeline pixels; its y is always 3
extern TRect TimelineCursorRect;
extern double TimelinePosition;  // 1/50 s (fractions from playback)
extern bool ShiftLockActive;
extern QPoint ShiftLockOrigin;

// The picture confirmed last in the clip-art browser.
extern QString ChosenClipArtFile;

/*
 * Defines the shared state with its values at program start: empty lists, no file or layer
 * selected, and the first show still to come.
 */
#include "app/Globals.h"

std::vector<TList_item> FileList;
// Holds plain pointers, so clearing or shrinking the vector frees no layer.
std::vector<TLayer*> LayerList;
TFrameBitmap PreviewFrame;

int32_t SelectedFileIndex = -1;
int32_t SelectedLayerIndex = -1;
bool AppClosing = false;
bool LoadingControls = false;
bool FirstShow = true;

QString LastOutputFile;
bool StopRequested = false;
int32_t FailureCount = 0;
int32_t AfterDoneAction = 2;  // Open Destination Folder

int64_t PreviewDuration = 0;
int64_t SeekTarget = 0;
bool ResumeAfterSeek = false;
bool MouseDragging = false;
QPoint DragCursorPos;

TEffectParams EffectParams;
TEffectEngine EffectEngine;

int32_t TimelineCursor = 10;
TRect TimelineCursorRect;
double TimelinePosition = 0;
bool ShiftLockActive = false;
QPoint ShiftLockOrigin;

QString ChosenClipArtFile;

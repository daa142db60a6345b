#pragma once
// What a change of the file list asks of the main window's other controls.
// An empty field leaves its controls as they are; every change stops the
// preview player.

#include <optional>

struct TListControlChange {
  std::optional<bool> Delete;     // DELETE_Button and "Remove"
  std::optional<bool> FileInfo;   // "File Information"
  std::optional<bool> Clear;      // "Clear"
  std::optional<bool> Run;        // RUN_Button and "Start Watermarking"
  std::optional<bool> Watermark;  // EFFECT_BUTTON, the three watermark buttons and their menu items
  // Play shown (enabled as given), pause hidden, stop disabled.
  std::optional<bool> ResetPlayer;
  bool HideDisplay = false;
};

// An adding that leaves entries.
TListControlChange AfterAddingEntries();
// A press on another row.
TListControlChange AfterSelecting();
// A removal that leaves entries: only the player stops.
TListControlChange AfterRemovingOne();
// A removal that empties the list.
TListControlChange AfterRemovingLast();
// Clear: like emptying, except that play stays enabled.
TListControlChange AfterClearing();

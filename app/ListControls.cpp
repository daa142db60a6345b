/*
 * Builds the record that TForm1::ApplyListControls carries out for each kind of list change. Unset
 * fields leave controls alone, so AfterRemovingOne returns an empty record, while AfterClearing
 * takes the emptied-list record and only turns ResetPlayer to true.
 */
#include "app/ListControls.h"

TListControlChange AfterAddingEntries() {
  TListControlChange c;
  c.Delete = c.FileInfo = c.Clear = c.Run = c.Watermark = true;
  c.ResetPlayer = true;
  return c;
}

TListControlChange AfterSelecting() {
  TListControlChange c;
  c.Delete = c.Watermark = true;
  c.ResetPlayer = true;
  c.HideDisplay = true;
  return c;
}

TListControlChange AfterRemovingOne() { return {}; }

TListControlChange AfterRemovingLast() {
  TListControlChange c;
  c.Delete = c.FileInfo = c.Clear = c.Run = c.Watermark = false;
  c.ResetPlayer = false;
  c.HideDisplay = true;
  return c;
}

TListControlChange AfterClearing() {
  TListControlChange c = AfterRemovingLast();
  c.ResetPlayer = true;
  return c;
}

#pragma once
// The file list's plain rules: the refusal lists and their messages, the
// dialog's filter and the folder scan's extension test, the rows' geometry
// and the moves of the selection.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "compose/ListItem.h"

// Names refused for one reason during one adding: the count, and the first
// nine names one per line ("......" when there were more).
struct TRefusalList {
  int Count = 0;
  QString Names = QStringLiteral("\r\r");
  void Add(const QString& name);
};

// The message for files that could not be opened or decoded; empty when none.
QString UnrecognisedMessage(const TRefusalList& list);
// The message for files that were already listed; empty when none.
QString DuplicateMessage(const TRefusalList& list);

// The add dialog's filter as stored: description and pattern list pairs
// separated by "|". The entry the dialog opens with is kAllFilesFilterIndex (1-based).
extern const char* const kVideoFileFilter;
inline constexpr int kAllFilesFilterIndex = 11;

struct TFileFilter {
  QString Description;
  QStringList Patterns;  // "*.avi", "*.*"
};
std::vector<TFileFilter> ParseFileFilter(const QString& filter);
// A pattern matched without regard to case, as a wildcard the file dialog
// takes; "*.*" means every file.
QString CaseInsensitivePattern(const QString& pattern);
// Qt's form of the filter entries, in order.
QStringList DialogNameFilters(const QString& filter);

// The folder scan's test: the name's extension with its dot, lower-cased,
// occurs in the lower-cased filter text. A name without extension never does.
bool ExtensionInFilter(const QString& fileName, const QString& filter);

// Folder entries the scan looks at, in name order: files only (no sub-folder
// is entered) and no name that begins with ".". Full paths.
QStringList FolderVideoCandidates(const QString& folder);

bool IsListed(const std::vector<TList_item>& list, const QString& fullPath);

// Rows and scrolling.
inline constexpr int kRowHeight = 81;
inline constexpr int kListHeight = 408;
inline constexpr int kVisibleRows = 7;
// The height of the panel that gives the scroll range, and whether the bar shows.
int ScrollPanelHeight(int count);
bool ScrollBarShown(int count);
// The entry under a point of the list (Y in the list, P the scroll offset);
// -1 when the point lies below the last entry.
int EntryAt(int y, int scroll, int count);
// Whether the point lies on a row's "More..." link.
bool OnMoreLink(int x, int y, int scroll, int count);

// Marks `index` (or nothing for -1) and clears the mark on every other entry.
void MarkOnly(std::vector<TList_item>& list, int index);
// Removes entry `selected`; returns the entry selected after it (the same
// index, or the one before when the last was removed; -1 when empty).
int RemoveEntry(std::vector<TList_item>& list, int selected);

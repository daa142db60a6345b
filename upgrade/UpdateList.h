#pragma once
// "Update.dat", the hand-off list the main program writes after a download:
// the first line names the program to start again (a file name in the
// program folder), every further line is the full path of one download,
// whose target is the same path without its last character. Lines end with
// CR LF and are 8-bit text.
//
// Every line is checked before anything is copied: a download must be a
// file (not a link) in the program folder or below it, and its target must
// stay in the same folder.

#include <QString>
#include <QStringList>

namespace upgrade {

struct Replacement {
  QString download;
  QString target;
};

struct UpdateList {
  enum class Status {
    Missing,  // no "Update.dat"
    Empty,    // no line
    Refused,  // a line that is not allowed
    Ready,
  } status = Status::Missing;
  QString program;  // the first line
  std::vector<Replacement> replacements;
  QString refusedLine;
};

// Reads and checks `folder` + "Update.dat"; `folder` is the program folder.
UpdateList ReadUpdateList(const QString& folder);

}  // namespace upgrade

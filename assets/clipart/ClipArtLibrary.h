#pragma once
// The shipped clip-art library: ten categories of pictures drawn by our own
// code, written as "<Category>/NN.png" (and "Animated/0N.gif") under a folder.

#include <QImage>
#include <QString>

#include <vector>

namespace clipart {

struct Category {
  const char* Folder;
  int Count;
  bool Animated;
};

// The ten categories in the order of the browser's buttons.
const std::vector<Category>& Categories();

// File name of entry `number` (1 upward) of a category.
QString EntryFileName(const Category& category, int number);

constexpr int kPictureSize = 128;
constexpr int kGifSize = 96;
constexpr int kGifFrames = 12;
constexpr int kGifDelay = 8;  // hundredths of a second

// The still picture of entry `number`, or frame `frame` of an animated entry,
// transparent around the motif.
QImage DrawEntry(const Category& category, int number, int frame = 0);

// Writes the frames as a looping GIF, alpha below half made transparent.
bool WriteAnimatedGif(const QString& path, const std::vector<QImage>& frames, int delay);

// Writes every category (and the empty "User" folder) under `root`; false
// with a message on stderr when any file could not be written.
bool WriteLibrary(const QString& root);

}  // namespace clipart

// Contact sheet of a written library, for looking at the art:
// clipart_sheet <library folder> <out.png>. Each row is a category, drawn
// over checkers so that the transparency shows; GIFs show three frames.
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include "ClipArtLibrary.h"

// Loads the entries of each category into one flat list, noting where every category starts, then
// counts the grid rows so that the sheet can be allocated before anything is drawn. The drawing
// pass walks the same start indexes, so both passes have to round the rows alike. The exit code is
// 2 for a wrong number of arguments and 1 when the sheet cannot be saved.
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QString root = QString::fromLocal8Bit(argv[1]);
  constexpr int cell = 76, perRow = 20;
  std::vector<QImage> cells;
  std::vector<int> rowStarts;
  for (const clipart::Category& c : clipart::Categories()) {
    rowStarts.push_back(int(cells.size()));
    for (int n = 1; n <= c.Count; ++n) {
      QImageReader reader(root + "/" + c.Folder + "/" + clipart::EntryFileName(c, n));
      QImage image = reader.read();
      if (c.Animated && n <= 6)
        for (int skip = 0; skip < 3 && !image.isNull(); ++skip) reader.read();
      cells.push_back(image);
    }
  }
  int rows = 0;
  for (size_t r = 0; r < rowStarts.size(); ++r) {
    int end = r + 1 < rowStarts.size() ? rowStarts[r + 1] : int(cells.size());
    // Rounds up, so a part-filled row gets its full height: 25 entries need (25 + 19) / 20 = 2
    // rows, an empty category none.
    rows += (end - rowStarts[r] + perRow - 1) / perRow;
  }
  QImage sheet(perRow * cell, rows * cell, QImage::Format_RGB32);
  sheet.fill(QColor(40, 42, 48));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  int row = 0;
  for (size_t r = 0; r < rowStarts.size(); ++r) {
    int end = r + 1 < rowStarts.size() ? rowStarts[r + 1] : int(cells.size());
    for (int i = rowStarts[r]; i < end; ++i) {
      int k = i - rowStarts[r];
      QRect box((k % perRow) * cell + 5, (row + k / perRow) * cell + 5, 66, 66);
      for (int y = 0; y < 66; y += 11)
        for (int x = 0; x < 66; x += 11)
          p.fillRect(box.x() + x, box.y() + y, 11, 11, ((x + y) / 11) % 2 ? QColor(235, 235, 235) : Qt::white);
      // An entry that could not be read keeps its place as a red square.
      if (cells[i].isNull()) p.fillRect(box, Qt::red);
      else p.drawImage(box, cells[i]);
    }
    row += (end - rowStarts[r] + perRow - 1) / perRow;
  }
  p.end();
  return sheet.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs with a Qt application on the offscreen platform, so
// fonts, images and widgets behave as in the program without a display.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

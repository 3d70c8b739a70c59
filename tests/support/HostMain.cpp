// Test entry for suites that need windows: runs on Qt's offscreen platform
// unless the environment asks for another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "winuser.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  if (!QvInitializeHost(argc, argv)) return 1;
  const int result = RUN_ALL_TESTS();
  QvShutdownHost();
  return result;
}

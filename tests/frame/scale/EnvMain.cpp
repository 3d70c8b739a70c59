// Test entry for the scaled-screen suites: each configuration's environment
// comes as --env=NAME=VALUE arguments and is set before Qt starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "winuser.h"

// Each --env=NAME=VALUE argument sets NAME before Qt starts.
int main(int argc, char** argv) {
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--env=", 6) == 0) {
      const std::string assignment = argv[i] + 6;
      const std::size_t equals = assignment.find('=');
      if (equals != std::string::npos)
        setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  if (!QvInitializeHost(argc, argv)) return 1;
  const int result = RUN_ALL_TESTS();
  QvShutdownHost();
  return result;
}

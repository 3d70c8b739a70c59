// Seeded random drawing programs drawn with every shortcut and with none,
// compared frame by frame (see differential/DrawingProgram.h). The number
// of programs can be raised for a longer run:
// QUORVANE_DIFFERENTIAL_PROGRAMS=100000 gdi_tests --gtest_filter=Differential.*
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "differential/DrawingProgram.h"

namespace {

TEST(Differential, ShortcutsNeverChangeWhatIsDrawn) {
  const char* env = std::getenv("QUORVANE_DIFFERENTIAL_PROGRAMS");
  const long programs = env ? std::atol(env) : 2000;
  const long first = std::getenv("QUORVANE_DIFFERENTIAL_FIRST") ? std::atol(std::getenv("QUORVANE_DIFFERENTIAL_FIRST")) : 0;
  for (long seed = first; seed < first + programs; ++seed) {
    differential::SeededSource source(std::uint64_t(seed) * 0x9E3779B97F4A7C15ull + 20261217);
    const differential::Outcome outcome = differential::run(source);
    ASSERT_TRUE(outcome.same) << "program " << seed << " (" << seed - first + 1 << " run): " << outcome.report;
  }
}

}  // namespace

// libFuzzer target: the fuzzer's bytes decoded as a drawing program (see
// DrawingProgram.h), drawn with every shortcut and with none; a difference
// aborts with the program, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "DrawingProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  differential::ByteSource source(data, size);
  const differential::Outcome outcome = differential::run(source);
  if (!outcome.same) {
    std::fprintf(stderr, "drawing differs with shortcuts: %s\n", outcome.report.c_str());
    std::abort();
  }
  return 0;
}

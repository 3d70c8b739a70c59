// libFuzzer entry: the first byte picks the parser, the rest is its data.
#include <cstdio>
#include <cstdlib>

#include "ParserChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string problem = qv::restest::CheckFuzzInput({data, size});
  if (!problem.empty()) {
    std::fprintf(stderr, "inconsistent result: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

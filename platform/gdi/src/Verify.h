// Checks that stay on in the builds users run, and the verifying mode.
//
// GDI_VERIFY(condition, what) aborts with the place, the condition and what
// it means when the condition does not hold: for invariants that are cheap
// to check, which the rasterizer relies on and must never tolerate broken.
//
// The verifying mode (QUORVANE_GDI_VERIFY=1 in the environment; on by
// default in builds with the sanitizers, QUORVANE_GDI_VERIFY=0 turns it off)
// checks every shortcut taken on the strength of what is known instead of
// what the pixels hold: every tile a transfer leaves out because its
// destination holds the same history is drawn aside and compared with the
// destination, every tile taken as unchanged is compared with the rows it
// would receive, and every fill left out of bound memory is compared with
// what that memory holds. A difference aborts with the tile, both values
// and the last primitives drawn.
#pragma once

#include <cstdint>

#include "windef.h"

#define GDI_VERIFY(condition, what)                                         \
  do {                                                                      \
    if (!(condition)) ::gdi::verify::failed(__FILE__, __LINE__, #condition, what); \
  } while (0)

namespace gdi::verify {

[[noreturn]] void failed(const char* file, int line, const char* condition, const char* what);

// Whether the verifying mode is on: read from the environment once.
bool enabled();
// For tests: turns the mode on or off from here on.
void setEnabled(bool on);

// Keeps a line about a primitive among the last few drawn, for the report
// of a difference; does nothing unless the mode is on.
void note(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A tile whose pixels differ from what a shortcut took them to be.
struct Mismatch {
  const char* shortcut;  // which shortcut was taken
  RECT tile;             // device rectangle of the tile in the destination
  std::uint64_t source = 0, destination = 0;  // the two values it was judged by
  int differing = 0, total = 0;
  int x = 0, y = 0;  // the first differing pixel, in the destination
  std::uint32_t held = 0, wanted = 0;
};
[[noreturn]] void mismatch(const Mismatch& m);

// Compares two tiles' rows, `width` by `height` pixels, the colour part of
// each pixel only; reports the first difference as m (at `tile`'s corner).
void compareRows(const std::uint32_t* held, std::size_t heldStride, const std::uint32_t* wanted,
                 std::size_t wantedStride, Mismatch m);

}  // namespace gdi::verify

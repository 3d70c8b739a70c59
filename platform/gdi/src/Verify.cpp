/*
 * Backs `GDI_VERIFY` and the verifying mode. The mode is a switch read once from the environment.
 * A ring of the last twelve primitive lines is filled by `note`. Reporters print to stderr and
 * abort. `compareRows` scans a tile pixel by pixel, counts the differences, keeps the first one,
 * and passes any difference to `mismatch`, which prints the journal before aborting.
 */
#include "Verify.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gdi::verify {

namespace {

#ifdef QUORVANE_GDI_VERIFY_DEFAULT
constexpr bool kDefault = true;
#else
constexpr bool kDefault = false;
#endif

int& state() {
  // Initialised once, on the first call. An unset or empty variable gives the build's default, and
  // any value other than "0" turns the mode on, so "false" enables it too.
  static int on = [] {
    const char* v = std::getenv("QUORVANE_GDI_VERIFY");
    if (!v || !*v) return kDefault ? 1 : 0;
    return std::strcmp(v, "0") == 0 ? 0 : 1;
  }();
  return on;
}

// The last primitives, oldest overwritten first.
constexpr int kKept = 12;
// Each line holds at most 199 characters; vsnprintf truncates anything longer.
char journal[kKept][200];
int journalNext = 0, journalCount = 0;

void printJournal() {
  std::fprintf(stderr, "last primitives drawn, oldest first:\n");
  for (int i = 0; i < journalCount; ++i)
    std::fprintf(stderr, "  %s\n", journal[(journalNext - journalCount + i + kKept) % kKept]);
}

}  // namespace

void failed(const char* file, int line, const char* condition, const char* what) {
  std::fprintf(stderr, "%s:%d: rasterizer check failed: %s (%s)\n", file, line, what, condition);
  // The journal is only printed when the mode is on, since note records nothing otherwise.
  if (enabled()) printJournal();
  std::abort();
}

bool enabled() { return state() != 0; }
void setEnabled(bool on) { state() = on ? 1 : 0; }

void note(const char* format, ...) {
  if (!enabled()) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(journal[journalNext], sizeof journal[0], format, args);
  va_end(args);
  // Advancing after the write leaves journalNext on the oldest line, which is the next one
  // overwritten.
  journalNext = (journalNext + 1) % kKept;
  if (journalCount < kKept) ++journalCount;
}

void mismatch(const Mismatch& m) {
  std::fprintf(stderr,
               "rasterizer verification failed: %s\n"
               "  tile {%ld, %ld, %ld, %ld}: source value %016llx, destination value %016llx\n"
               "  %d of %d pixels differ; first at (%d, %d): %06x held, %06x wanted\n",
               m.shortcut, long(m.tile.left), long(m.tile.top), long(m.tile.right), long(m.tile.bottom),
               static_cast<unsigned long long>(m.source), static_cast<unsigned long long>(m.destination), m.differing,
               m.total, m.x, m.y, unsigned(m.held), unsigned(m.wanted));
  printJournal();
  std::abort();
}

void compareRows(const std::uint32_t* held, std::size_t heldStride, const std::uint32_t* wanted,
                 std::size_t wantedStride, Mismatch m) {
  // m arrives by value, so the counts and first pixel build on the caller's values, which are zero
  // by default.
  const int w = int(m.tile.right - m.tile.left), h = int(m.tile.bottom - m.tile.top);
  m.total = w * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Only the low 24 colour bits are compared; the top byte of each pixel is ignored.
      const std::uint32_t a = held[std::size_t(y) * heldStride + std::size_t(x)] & 0xFFFFFFu;
      const std::uint32_t b = wanted[std::size_t(y) * wantedStride + std::size_t(x)] & 0xFFFFFFu;
      if (a == b) continue;
      // Only the first difference is recorded, but counting goes on so the report gives how many
      // of total differ.
      if (m.differing++ == 0) {
        m.x = int(m.tile.left) + x;
        m.y = int(m.tile.top) + y;
        m.held = a;
        m.wanted = b;
      }
    }
  if (m.differing != 0) mismatch(m);
}

}  // namespace gdi::verify

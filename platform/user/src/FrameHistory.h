// What changed in each frame handed to a compositor, for buffers that are
// reused: a buffer last shown at frame n lacks what changed in every frame
// after n, and only that is copied into it before it is shown again.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "winuser.h"

namespace user {

class FrameHistory {
 public:
  // What a buffer that last held frame `shown` (-1: none yet, or of another
  // size) lacks before it can show the next frame, whose own changes are
  // `pending`: everything changed after `shown`, or all of `whole`.
  std::vector<RECT> missing(long long shown, const std::vector<RECT>& pending, const RECT& whole) const;
  // The next frame is committed with `changed`; returns its number.
  long long commit(std::vector<RECT> changed);
  // No buffer holds a frame before `oldest` any more.
  void forgetBefore(long long oldest);
  long long next() const { return m_next; }

 private:
  std::deque<std::pair<long long, std::vector<RECT>>> m_frames;  // oldest first
  long long m_next = 0;
};

}  // namespace user

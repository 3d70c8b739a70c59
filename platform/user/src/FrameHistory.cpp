#include "FrameHistory.h"

namespace user {

std::vector<RECT> FrameHistory::missing(long long shown, const std::vector<RECT>& pending, const RECT& whole) const {
  // A frame it needs may have been forgotten: then it lacks everything.
  if (shown < 0 || shown >= m_next || (shown + 1 < m_next && (m_frames.empty() || m_frames.front().first > shown + 1)))
    return {whole};
  std::vector<RECT> out;
  for (const auto& [frame, rects] : m_frames)
    if (frame > shown) out.insert(out.end(), rects.begin(), rects.end());
  out.insert(out.end(), pending.begin(), pending.end());
  return out;
}

long long FrameHistory::commit(std::vector<RECT> changed) {
  m_frames.emplace_back(m_next, std::move(changed));
  return m_next++;
}

void FrameHistory::forgetBefore(long long oldest) {
  // A buffer that holds frame `oldest` needs only the frames after it.
  while (!m_frames.empty() && m_frames.front().first <= oldest) m_frames.pop_front();
}

}  // namespace user

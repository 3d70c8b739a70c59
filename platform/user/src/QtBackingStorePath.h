// Presenting through Qt's backing store, the path every platform has: a
// window's own changes are asked of Qt as an update of exactly their
// rectangles, and Qt's paint event copies them from the surface into the
// backing store, which Qt then flushes. A paint the system asks for draws
// straight into the backing store's rows where they have the surface's
// layout, so that Qt only flushes.
#pragma once

#include "Presenter.h"

namespace user {

class QtBackingStorePath final : public PresentPath {
 public:
  const char* name() const override { return "Qt backing store"; }
  void paintEvent(Presenter& presenter, QPaintEvent& event) override;
  void presentChanges(Presenter& presenter, const std::vector<RECT>& changes, bool now) override;
  void refresh(Presenter& presenter, HBITMAP surface) override;
};

}  // namespace user

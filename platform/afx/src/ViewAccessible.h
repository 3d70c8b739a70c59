// A view for assistive technologies: a canvas (the program draws all of
// it) named by its frame's caption, "제목 없음 - Quorvane", so that a screen
// reader announces what it is and which document it shows.
#pragma once

class QWidget;

namespace afx_detail {

void exposeView(QWidget* view);

}  // namespace afx_detail

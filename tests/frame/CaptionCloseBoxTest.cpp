// The floating toolbar's caption close box: its cross stands out from the
// box in every state the pointer gives it, at rest, hovered and pressed.
#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QToolButton>

#include "FrameFixture.h"

namespace {

class CaptionCloseBoxTest : public FrameTest {};

int luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

TEST_F(CaptionCloseBoxTest, TheCrossStandsOutAtRestHoveredAndPressed) {
  ASSERT_TRUE(CreateFrame());
  m_pFrame->FloatControlBar(ToolBar(), CPoint(100, 100));
  Settle();
  QWidget* caption = ToolDock()->titleBarWidget();
  const QList<QToolButton*> boxes = caption->findChildren<QToolButton*>();
  ASSERT_EQ(boxes.size(), 1);
  QToolButton* box = boxes.first();
  ASSERT_TRUE(box->isVisible());
  const QRgb crossColour = caption->palette().color(QPalette::HighlightedText).rgb();
  enum State { Rest, Hovered, Pressed };
  for (State state : {Rest, Hovered, Pressed}) {
    SCOPED_TRACE(state == Rest ? "at rest" : state == Hovered ? "hovered" : "pressed");
    // The pointer over the box, as Qt marks a widget it enters.
    box->setAttribute(Qt::WA_UnderMouse, state != Rest);
    QEnterEvent enter(box->rect().center(), box->rect().center(), box->mapToGlobal(box->rect().center()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box, state != Rest ? static_cast<QEvent*>(&enter) : &leave);
    if (state == Pressed) box->setDown(true);
    Settle();
    const QImage image = caption->grab(box->geometry()).toImage();
    box->setDown(false);
    // The box's face: its corner; the cross: the pixels of its colour.
    const QRgb face = image.pixel(1, 1);
    int cross = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        cross += std::abs(luminance(image.pixel(x, y)) - luminance(crossColour)) < 40;
    EXPECT_GE(cross, 8) << "the cross has almost vanished";
    EXPECT_GE(std::abs(luminance(face) - luminance(crossColour)), 90)
        << "face " << std::hex << face << " against the cross " << crossColour;
  }
}

}  // namespace

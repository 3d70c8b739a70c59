#include "MenuBarLine.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>

namespace afx_detail {

namespace {

// Lets the bar paint itself, then draws the line along its bottom edge
// across the whole width, titles and all, in the colour of the style's own.
class WholeLine : public QObject {
 public:
  explicit WholeLine(QMenuBar* bar) : QObject(bar), m_bar(bar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_bar || event->type() != QEvent::Paint || m_painting) return false;
    m_painting = true;
    QApplication::sendEvent(m_bar, event);
    m_painting = false;
    QPainter painter(m_bar);
    painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
    const QColor window = m_bar->palette().color(QPalette::Window);
    // Fusion's: the window colour darkened, 60 to 40 with its outline.
    const QColor a = window.darker(120);
    const QColor b = window.darker(140).lighter(140);
    const QColor line((a.red() * 60 + b.red() * 40) / 100, (a.green() * 60 + b.green() * 40) / 100,
                      (a.blue() * 60 + b.blue() * 40) / 100);
    painter.fillRect(QRect(0, m_bar->height() - 1, m_bar->width(), 1), line);
    return true;
  }

 private:
  QMenuBar* m_bar;
  bool m_painting = false;
};

}  // namespace

void keepMenuBarLineWhole(QMenuBar* bar) {
  if (bar) bar->installEventFilter(new WholeLine(bar));
}

}  // namespace afx_detail

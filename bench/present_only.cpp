// The least a program can pay for this animation with Qt alone: one window
// the size of the screen that presents a prebuilt image of that size at
// 100 Hz on a precise timer, with the same widget attributes our own window
// uses. end_to_end.sh runs it beside the real program.
//
// Prints on stderr, like the real program's diagnostics: the wall-clock time
// of the first presented frame (for the start-up figure) and, once a second,
// the ticks and paints of the second gone by.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class PresentingWidget : public QWidget {
 public:
  explicit PresentingWidget(const QSize& size) : m_image(size, QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Something like the scene: white, a few black bars, so that the image
    // is not one colour an X server could treat specially.
    m_image.fill(Qt::white);
    QPainter p(&m_image);
    p.fillRect(500, 150, 700, 100, Qt::black);
    p.fillRect(500, 450, 700, 100, Qt::black);
  }

  long ticks = 0;
  long paints = 0;

  void tick() {
    ++ticks;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), m_image, event->rect());
    ++paints;
    if (!m_firstReported) {
      m_firstReported = true;
      const double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "present_only: first frame presented at %.6f\n", now);
    }
  }

 private:
  QImage m_image;
  bool m_firstReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QSize size = QGuiApplication::primaryScreen()->size();
  PresentingWidget widget(size);
  widget.setWindowTitle(QStringLiteral("present_only"));
  widget.setGeometry(QRect(QPoint(0, 0), size));
  widget.show();

  QTimer frameTimer;
  frameTimer.setTimerType(Qt::PreciseTimer);
  frameTimer.setInterval(10);
  QObject::connect(&frameTimer, &QTimer::timeout, [&] { widget.tick(); });
  frameTimer.start();

  QElapsedTimer clock;
  clock.start();
  QTimer reportTimer;
  reportTimer.setInterval(1000);
  QObject::connect(&reportTimer, &QTimer::timeout, [&] {
    const double seconds = static_cast<double>(clock.restart()) / 1000.0;
    std::fprintf(stderr, "present_only: %.2f s: ticks %ld; paints %ld\n", seconds, widget.ticks, widget.paints);
    widget.ticks = 0;
    widget.paints = 0;
  });
  reportTimer.start();
  return app.exec();
}

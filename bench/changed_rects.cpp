// The animated scene as a careful Qt developer writes it by hand: a main
// window with a menu bar, a tool bar and a status bar around a widget that
// draws the scene with QPainter and, on each tick, repaints only what the
// tick changed: the spokes' box every 10 ms, the two bands every 150 ms.
// Typing "g" starts the animation, as in our program. end_to_end.sh runs it
// beside ours as the peer to beat.
//
// Prints on stderr: the wall-clock time of the first presented frame and,
// once a second, the ticks of the 10 ms timer, the paints and the device
// pixels repainted in the second gone by.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kCorners[4][2] = {{200, 150}, {300, 150}, {200, 250}, {300, 250}};
constexpr int kBandTops[2] = {150, 450};

class SceneWidget : public QWidget {
 public:
  SceneWidget() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_font = QFont(QStringLiteral("Noto Sans CJK KR"));
    m_font.setPixelSize(16);
    m_spokesTimer.setTimerType(Qt::PreciseTimer);
    m_stripesTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_spokesTimer, &QTimer::timeout, this, [this] {
      ++ticks;
      m_angle = (m_angle + 24) % 360;
      update(spokesBox());
    });
    QObject::connect(&m_stripesTimer, &QTimer::timeout, this, [this] {
      m_shift = m_shift == 25 ? 0 : 25;
      for (int top : kBandTops) update(QRect(500, top, 700, 100));
    });
  }

  long ticks = 0;
  long paints = 0;
  long long pixels = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->text() == QLatin1String("g")) {
      m_stripesTimer.start(150);
      m_spokesTimer.start(10);
    }
    QWidget::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent* event) override {
    ++paints;
    for (const QRect& r : event->region()) pixels += static_cast<long long>(r.width()) * r.height();
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setFont(m_font);
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 10 + p.fontMetrics().ascent()), QStringLiteral("화면 깜빡임 답안2 : CCustomDC활용"));
    const QPen outline(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(Qt::black, 1);
    const QColor markers[2] = {QColor(0, 255, 0), QColor(255, 255, 0)};
    for (int i = 0; i < 2; ++i) {
      const int top = kBandTops[i];
      p.setPen(outline);
      p.setBrush(Qt::white);
      p.drawRect(QRect(500, top, 699, 99));
      p.setPen(thin);
      p.setBrush(markers[i]);
      p.drawRect(QRect(850, top - 30, 19, 19));
      for (int k = 0; k < 14; ++k) {
        const int x = 500 + 50 * k + m_shift;
        p.drawLine(x, top, x, top + 99);
      }
    }
    p.setPen(outline);
    p.drawLine(200, 150, 300, 250);
    p.drawLine(300, 150, 200, 250);
    p.setPen(thin);
    const double r = m_angle * 3.141592 / 180.0;
    const int dx = static_cast<int>(20.0 * std::sin(r)), dy = static_cast<int>(20.0 * std::cos(r));
    for (const auto& c : kCorners) p.drawLine(c[0] - dx, c[1] - dy, c[0] + dx, c[1] + dy);
    if (!m_firstReported) {
      m_firstReported = true;
      const double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "changed_rects: first frame presented at %.6f\n", now);
    }
  }

 private:
  // Every spoke lies within 20 pixels of its corner, the thick cross's
  // round ends within 2 more.
  static QRect spokesBox() { return QRect(177, 127, 147, 147); }

  QFont m_font;
  QTimer m_spokesTimer;
  QTimer m_stripesTimer;
  int m_angle = 0;
  int m_shift = 0;
  bool m_firstReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("changed_rects"));
  for (const char* title : {"파일(&F)", "편집(&E)", "보기(&V)", "도움말(&H)"})
    window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("..."));
  QToolBar* bar = window.addToolBar(QStringLiteral("표준"));
  QStyle* style = window.style();
  for (QStyle::StandardPixmap icon : {QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton})
    bar->addAction(style->standardIcon(icon), QString());
  window.statusBar()->showMessage(QStringLiteral("준비"));
  auto* scene = new SceneWidget;
  window.setCentralWidget(scene);
  window.resize(1222, 651);
  window.show();
  scene->setFocus();

  QElapsedTimer clock;
  clock.start();
  QTimer reportTimer;
  reportTimer.setInterval(1000);
  QObject::connect(&reportTimer, &QTimer::timeout, [&] {
    const double seconds = static_cast<double>(clock.restart()) / 1000.0;
    std::fprintf(stderr, "changed_rects: %.2f s: ticks %ld; paints %ld; pixels %lld\n", seconds, scene->ticks,
                 scene->paints, scene->pixels);
    scene->ticks = 0;
    scene->paints = 0;
    scene->pixels = 0;
  });
  reportTimer.start();
  return app.exec();
}

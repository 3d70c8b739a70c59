// The start-up peer of the end-to-end benchmark: a plain Qt Widgets main
// window as a careful Qt developer writes one, with what our program's
// first window shows: a menu bar of the same four menus and items (Korean
// titles, Ctrl shortcuts), a tool bar of eight buttons in three groups, a
// status bar with a message pane and three indicator panes, Qt's Korean
// translations, the recent-file list read from the settings, and a central
// widget that draws the same scene with QPainter, at the same first size.
//
// Prints on stderr, like the real program's diagnostics, the wall-clock time
// at which the central widget's first frame was painted into the window's
// backing store (within the paint that Qt then flushes to the window
// system), so end_to_end.sh times it from process start the same way.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTranslator>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

// The animated scene's first frame: caption, two bands with stripes and
// marker squares, the cross and its four spokes.
class SceneWidget : public QWidget {
 public:
  SceneWidget() {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 10 + p.fontMetrics().ascent()), QStringLiteral("화면 깜빡임 답안2 : CCustomDC활용"));
    const QPen outline(Qt::black, 3);
    const QPen thin(Qt::black, 1);
    const struct {
      int top;
      QColor marker;
    } bands[] = {{150, Qt::green}, {450, Qt::yellow}};
    for (const auto& band : bands) {
      p.setPen(outline);
      p.setBrush(Qt::NoBrush);
      p.drawRect(500, band.top, 700, 100);
      p.setBrush(band.marker);
      p.drawRect(850, band.top - 30, 20, 20);
      p.setPen(thin);
      for (int k = 0; k < 14; ++k) p.drawLine(500 + 50 * k, band.top, 500 + 50 * k, band.top + 100);
    }
    p.setPen(outline);
    p.drawLine(200, 150, 300, 250);
    p.drawLine(300, 150, 200, 250);
    for (const QPoint c : {QPoint(200, 150), QPoint(300, 150), QPoint(200, 250), QPoint(300, 250)})
      p.drawLine(c.x(), c.y() - 20, c.x(), c.y() + 20);
    if (!m_firstReported) {
      m_firstReported = true;
      const double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "main_window: first frame presented at %.6f\n", now);
    }
  }

 private:
  bool m_firstReported = false;
};

class MainWindow : public QMainWindow {
 public:
  MainWindow() {
    setWindowTitle(QStringLiteral("제목 없음 - main_window"));
    setCentralWidget(new SceneWidget);
    createActions();
    createStatusBar();
    readSettings();
  }

 private:
  QAction* addItem(QMenu* menu, const QString& text, QStyle::StandardPixmap icon = QStyle::SP_CustomBase,
                   const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    if (icon != QStyle::SP_CustomBase) action->setIcon(style()->standardIcon(icon));
    action->setShortcut(shortcut);
    return action;
  }

  void createActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    QAction* fileNew = addItem(file, QStringLiteral("새로 만들기(&N)"), QStyle::SP_FileIcon, QKeySequence::New);
    QAction* fileOpen =
        addItem(file, QStringLiteral("열기(&O)..."), QStyle::SP_DialogOpenButton, QKeySequence::Open);
    QAction* fileSave =
        addItem(file, QStringLiteral("저장(&S)"), QStyle::SP_DialogSaveButton, QKeySequence::Save);
    addItem(file, QStringLiteral("다른 이름으로 저장(&A)..."));
    file->addSeparator();
    m_recent = addItem(file, QStringLiteral("최근에 사용한 파일"));
    m_recent->setEnabled(false);
    file->addSeparator();
    QAction* exit = addItem(file, QStringLiteral("끝내기(&X)"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("편집(&E)"));
    addItem(edit, QStringLiteral("실행 취소(&U)"), QStyle::SP_CustomBase, QKeySequence::Undo);
    edit->addSeparator();
    QAction* cut = addItem(edit, QStringLiteral("잘라내기(&T)"), QStyle::SP_DialogDiscardButton, QKeySequence::Cut);
    QAction* copy = addItem(edit, QStringLiteral("복사(&C)"), QStyle::SP_FileDialogContentsView, QKeySequence::Copy);
    QAction* paste =
        addItem(edit, QStringLiteral("붙여넣기(&P)"), QStyle::SP_DialogApplyButton, QKeySequence::Paste);

    QMenu* view = menuBar()->addMenu(QStringLiteral("보기(&V)"));
    QToolBar* tools = addToolBar(QStringLiteral("표준"));
    tools->setIconSize(QSize(16, 15));
    QAction* toggleTools = tools->toggleViewAction();
    toggleTools->setText(QStringLiteral("도구 모음(&T)"));
    view->addAction(toggleTools);
    QAction* toggleStatus = view->addAction(QStringLiteral("상태 표시줄(&S)"));
    toggleStatus->setCheckable(true);
    toggleStatus->setChecked(true);
    connect(toggleStatus, &QAction::toggled, statusBar(), &QWidget::setVisible);

    QMenu* help = menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    QAction* about = addItem(help, QStringLiteral("main_window 정보(&A)..."), QStyle::SP_MessageBoxQuestion);

    QAction* print = new QAction(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("인쇄"), this);
    tools->addActions({fileNew, fileOpen, fileSave});
    tools->addSeparator();
    tools->addActions({cut, copy, paste});
    tools->addSeparator();
    tools->addActions({print, about});
  }

  void createStatusBar() {
    statusBar()->addWidget(new QLabel(QStringLiteral("준비")), 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
      auto* pane = new QLabel;
      pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QLatin1String(indicator)) + 8);
      statusBar()->addPermanentWidget(pane);
    }
  }

  void readSettings() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("main_window"),
                       QStringLiteral("main_window"));
    settings.beginGroup(QStringLiteral("Recent File List"));
    const QString first = settings.value(QStringLiteral("File1")).toString();
    settings.endGroup();
    if (!first.isEmpty()) {
      m_recent->setText(QStringLiteral("&1 ") + first);
      m_recent->setEnabled(true);
    }
  }

  QAction* m_recent = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTranslator qtTranslations;
  if (qtTranslations.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslations);

  MainWindow window;
  // Our program's first window size under Xvfb: the scene's extent.
  window.resize(1222, 651);
  window.show();
  return app.exec();
}

// The host process: the Qt application, the display check, the loop.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QFont>
#include <QScreen>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DisplayCheck.h"
#include "HangulFont.h"
#include "Keyboard.h"
#include "OpenFileLimit.h"
#include "QtKorean.h"
#include "ScaleFactor.h"
#include "WaylandSeat.h"
#include "WaylandLocks.h"
#include "WindowRecord.h"
#include "winuser.h"

// Xlib's event names would shadow Qt's event types below.
#undef KeyPress
#undef KeyRelease
#undef FocusIn

namespace {

struct Host {
  ~Host() {
    // Too late to tear Qt down safely: its own statics may be gone.
    for (auto& translator : translators) (void)translator.release();
    (void)app.release();
  }
  int argc = 0;
  std::vector<std::string> args;
  std::vector<char*> argv;
  std::unique_ptr<QApplication> app;
  std::vector<std::unique_ptr<QTranslator>> translators;
  void (*idle)() = nullptr;
  bool quitPending = false;
  int quitCode = 0;
  bool looping = false;
  bool idleUpdate = true;
};

Host& host() {
  static Host h;
  return h;
}

// While Qt opens the display: a fatal message of its own (a plugin that
// loads but cannot connect after all) ends the process with one line and
// status 1 instead of an abort; other messages wait until Qt is up.
std::vector<std::string>& heldMessages() {
  static std::vector<std::string> held;
  return held;
}

void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string first = text.section(QLatin1Char('\n'), 0, 0).toStdString();
    std::fprintf(stderr, "quorvane: the display could not be opened: %s\n", first.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  heldMessages().push_back(text.toStdString());
}

// Notes the events after which idle processing has something to look at.
class IdleWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::FocusIn:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::Show:
      case QEvent::Hide:
        host().idleUpdate = true;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

BOOL QvInitializeHost(int& argc, char** argv, std::string* failure) {
  Host& h = host();
  if (h.app) return TRUE;
  if (const std::string why = user::raiseOpenFileLimit(); !why.empty()) {
    if (failure)
      *failure = why;
    else
      std::fprintf(stderr, "quorvane: %s\n", why.c_str());
    return FALSE;
  }
  // Qt keeps references to argc and argv for the application's lifetime.
  h.args.assign(argv, argv + argc);
  const user::DisplayChoice display = user::chooseDisplay(h.args, user::systemProbes());
  if (!display.usable) {
    if (failure)
      *failure = display.failure;
    else
      std::fprintf(stderr, "quorvane: %s\n", display.failure.c_str());
    return FALSE;
  }
  setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  const user::ScaleFactorCheck scale = user::checkScaleFactor(factor ? factor : "");
  if (!scale.note.empty()) std::fprintf(stderr, "quorvane: %s\n", scale.note.c_str());
  if (scale.value.empty())
    unsetenv("QT_SCALE_FACTOR");
  else
    setenv("QT_SCALE_FACTOR", scale.value.c_str(), 1);
  // Without a seat, Qt's plain compose input stands in for its Wayland text
  // input, which would crash on the missing seat. An input method the user
  // chose stays.
  const char* im = std::getenv("QT_IM_MODULE");
  if (display.platform.rfind("wayland", 0) == 0 && (!im || !*im) && !user::waylandCompositorOffersSeat())
    setenv("QT_IM_MODULE", "compose", 1);
  for (auto& a : h.args) h.argv.push_back(a.data());
  h.argv.push_back(nullptr);
  h.argc = static_cast<int>(h.args.size());
  const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
  // A view presenting through a native window of its own makes only that
  // window (and its parents) native: its siblings, the docked bars among
  // them, stay plain widgets painted by Qt.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  h.app = std::make_unique<QApplication>(h.argc, h.argv.data());
  user::closeDisplayProbe();  // Qt is connected now
  qInstallMessageHandler(previous);
  for (const std::string& message : heldMessages()) std::fprintf(stderr, "%s\n", message.c_str());
  heldMessages().clear();
  // Qt's font database and the glyph engine read one fontconfig setup.
  GdiShareFontConfiguration();
  user::reportMissingHangulFont();

  // The program draws in device pixels and sizes its default fonts for the
  // display's resolution: the logical resolution Qt reports, times the
  // ratio at which it scales widgets on the primary screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    GdiSetDisplayDpi(qRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio()));
  }

  // The chrome in the family chosen for Korean, whatever the locale: without
  // it a non-Korean locale takes Latin letters from one font and Hangul
  // from another.
  const std::string family = GdiDefaultFamilyName();
  if (!family.empty()) {
    QFont font = QGuiApplication::font();
    font.setFamilies({QString::fromStdString(family)});
    QApplication::setFont(font);
  }

  // Qt's own dialogs in Korean, in their words and their formats.
  h.translators = user::useKoreanForQt();

  h.app->installEventFilter(new IdleWatcher(h.app.get()));
  user::watchKeyboard();
  user::watchWaylandLocks();
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
    if (host().idle) host().idle();
  });
  return TRUE;
}

BOOL QvHostIsInitialized() { return host().app ? TRUE : FALSE; }

void QvShutdownHost() {
  Host& h = host();
  if (!h.app) return;
  user::destroyAllWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (auto& translator : h.translators) QCoreApplication::removeTranslator(translator.get());
  h.translators.clear();
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // Qt 6.4's Wayland client can hang for good joining its event thread
    // when the connection is torn down (that thread waits in
    // wl_display_read_events for a reader that is gone). Everything of the
    // program's own is closed by now and the compositor frees what a client
    // leaves behind, so the connection stays up until the process ends.
    QCoreApplication::processEvents();
    static QApplication* keptToTheEnd = nullptr;
    keptToTheEnd = h.app.release();
    (void)keptToTheEnd;
    return;
  }
  h.app.reset();
}

void PostQuitMessage(int exitCode) {
  Host& h = host();
  h.quitPending = true;
  h.quitCode = exitCode;
  if (h.looping) QCoreApplication::exit(exitCode);
}

int QvRunMessageLoop() {
  Host& h = host();
  if (!h.app) return 1;
  if (h.quitPending) return h.quitCode;
  h.looping = true;
  int code = QApplication::exec();
  h.looping = false;
  return h.quitPending ? h.quitCode : code;
}

void QvProcessEvents(int maxWaitMs) {
  if (!host().app) return;
  QCoreApplication::sendPostedEvents();
  if (maxWaitMs > 0)
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxWaitMs);
  else
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
}

void QvSetIdleHandler(void (*handler)()) { host().idle = handler; }

BOOL QvTakeIdleUpdate() {
  const bool pending = host().idleUpdate;
  host().idleUpdate = false;
  return pending ? TRUE : FALSE;
}

void QvRequestIdleUpdate() { host().idleUpdate = true; }

int QvArgumentCount() {
  Host& h = host();
  if (!h.app) return 0;
  return static_cast<int>(QCoreApplication::arguments().size());
}

const char* QvArgument(int index) {
  Host& h = host();
  static std::vector<std::string> cache;
  if (!h.app) return nullptr;
  QStringList list = QCoreApplication::arguments();
  if (index < 0 || index >= list.size()) return nullptr;
  cache.resize(static_cast<std::size_t>(list.size()));
  cache[static_cast<std::size_t>(index)] = list[index].toStdString();
  return cache[static_cast<std::size_t>(index)].c_str();
}

int QvRawArgumentCount() {
  Host& h = host();
  return h.app ? h.argc : 0;
}

const char* QvRawArgument(int index) {
  Host& h = host();
  if (!h.app || index < 0 || index >= h.argc) return nullptr;
  return h.argv[static_cast<std::size_t>(index)];
}

// The host process: the Qt application, the display check, the loop.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    (void)translator.release();
    (void)app.release();
  }
  int argc = 0;
  std::vector<std::string> args;
  std::vector<char*> argv;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QTranslator> translator;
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

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool waylandSocketExists() {
  std::string display = env("WAYLAND_DISPLAY");
  if (display.empty()) return false;
  std::filesystem::path socket(display);
  if (socket.is_relative()) socket = std::filesystem::path(env("XDG_RUNTIME_DIR")) / display;
  std::error_code ec;
  return std::filesystem::exists(socket, ec);
}

bool x11DisplayAnswers() {
  if (env("DISPLAY").empty()) return false;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

// Qt aborts the process when its platform plugin cannot connect; find out
// first whether there is anything to connect to.
bool displayAvailable() {
  std::string platform = env("QT_QPA_PLATFORM");
  if (platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0 || platform.rfind("vnc", 0) == 0)
    return true;
  if (platform.rfind("wayland", 0) == 0) return waylandSocketExists();
  if (platform.rfind("xcb", 0) == 0) return x11DisplayAnswers();
  return waylandSocketExists() || x11DisplayAnswers();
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

BOOL QvInitializeHost(int& argc, char** argv) {
  Host& h = host();
  if (h.app) return TRUE;
  if (!displayAvailable()) {
    std::fprintf(stderr, "quorvane: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)\n");
    return FALSE;
  }
  // Qt keeps references to argc and argv for the application's lifetime.
  h.args.assign(argv, argv + argc);
  for (auto& a : h.args) h.argv.push_back(a.data());
  h.argv.push_back(nullptr);
  h.argc = argc;
  h.app = std::make_unique<QApplication>(h.argc, h.argv.data());

  // Qt's own dialog buttons in Korean.
  h.translator = std::make_unique<QTranslator>();
  if (h.translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(h.translator.get());

  h.app->installEventFilter(new IdleWatcher(h.app.get()));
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
  if (h.translator) QCoreApplication::removeTranslator(h.translator.get());
  h.translator.reset();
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

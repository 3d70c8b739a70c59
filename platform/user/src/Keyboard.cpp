#include "Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <X11/XKBlib.h>
#include <set>

#include "WaylandLocks.h"

// Xlib's event names would shadow Qt's event types below.
#undef KeyPress
#undef KeyRelease

namespace user {

namespace {

// What GetKeyState reports, as of the key event being handled: the
// modifiers from that event (or from the display, read again whenever the
// focus moves), and the other keys seen pressed and not yet released.
struct KeyState {
  Qt::KeyboardModifiers modifiers;
  std::set<int> down;
};

KeyState& keyState() {
  static KeyState s;
  return s;
}

// Lock states seen from key presses: the fallback where the display cannot
// be asked (offscreen, Wayland without a seat keyboard or before the
// compositor has told). It starts with every lock off.
unsigned& toggledLocks() {
  static unsigned bits = 0;
  return bits;
}

int lockBit(int vk) {
  switch (vk) {
    case VK_CAPITAL: return 1;
    case VK_NUMLOCK: return 2;
    case VK_SCROLL: return 4;
    default: return 0;
  }
}

Qt::KeyboardModifier modifierOfKey(int vk) {
  switch (vk) {
    case VK_SHIFT: return Qt::ShiftModifier;
    case VK_CONTROL: return Qt::ControlModifier;
    case VK_MENU: return Qt::AltModifier;
    default: return Qt::NoModifier;
  }
}

unsigned (*&lockSource())() {
  static unsigned (*source)() = nullptr;
  return source;
}

// A key's release often reaches another widget than its press did: a menu
// opened by Alt+letter takes Alt's release, a dialog opened by Ctrl+O the
// release of Ctrl, and a release while a modal dialog blocks the window is
// dropped altogether. So the state follows every key event of the
// application, and each event's own modifiers settle those of the state.
class KeyStateWatcher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
      note(*static_cast<QKeyEvent*>(event), type != QEvent::KeyRelease, type == QEvent::KeyPress);
    return QObject::eventFilter(watched, event);
  }

  // The focus moved between windows, or to another program: keys may have
  // been released where no event of ours saw it. Qt asks the display for
  // the modifiers; other keys count as up until they are seen again (a key
  // still held repeats, and its next press notes it).
  static void reread() {
    KeyState& s = keyState();
    s.modifiers = QGuiApplication::queryKeyboardModifiers();
    s.down.clear();
  }

 private:
  static void note(const QKeyEvent& event, bool pressed, bool isPress) {
    KeyState& s = keyState();
    const int vk = virtualKeyFromQt(event);
    // Qt's modifiers of a modifier key's own event are those before it on
    // some platforms and after it on others: the key itself decides.
    Qt::KeyboardModifiers modifiers = event.modifiers();
    if (const Qt::KeyboardModifier own = modifierOfKey(vk)) modifiers.setFlag(own, pressed);
    s.modifiers = modifiers;
    if (!vk || modifierOfKey(vk)) return;
    if (!pressed) {
      s.down.erase(vk);
      return;
    }
    s.down.insert(vk);
    if (!isPress || event.isAutoRepeat() || !lockBit(vk)) return;
    // A key event the widget ignores goes on to its parents, past this
    // filter again: toggle once per event.
    static const QKeyEvent* last = nullptr;
    static quint64 lastTime = 0;
    if (&event == last && event.timestamp() == lastTime) return;
    last = &event;
    lastTime = event.timestamp();
    toggledLocks() ^= static_cast<unsigned>(lockBit(vk));
  }
};

Display* x11Display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Offscreen Qt offers the interface with no display behind it.
  return x11 ? x11->display() : nullptr;
}

}  // namespace

int virtualKeyFromQt(const QKeyEvent& event) {
  int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
  }
}

void watchKeyboard() {
  static KeyStateWatcher* watcher = nullptr;
  if (watcher || !qApp) return;
  watcher = new KeyStateWatcher(qApp);
  qApp->installEventFilter(watcher);
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watcher, [] { KeyStateWatcher::reread(); });
  KeyStateWatcher::reread();
}

}  // namespace user

namespace {

SHORT keyStateWith(int vk, Qt::KeyboardModifiers modifiers) {
  using namespace user;
  int state = 0;
  const Qt::KeyboardModifier modifier = modifierOfKey(vk);
  const bool down = modifier ? modifiers.testFlag(modifier) : keyState().down.count(vk) > 0;
  if (down) state |= 0x8000;
  if (int bit = lockBit(vk)) {
    unsigned locks = toggledLocks();
    if (auto source = lockSource()) {
      locks = source();
    } else if (const std::optional<unsigned> compositor = waylandLockState()) {
      locks = *compositor;
      // Should the seat lose its keyboard, what our windows see goes on
      // from the compositor's last word, not from the program's start.
      toggledLocks() = locks;
    } else if (Display* d = x11Display()) {
      unsigned indicators = 0;
      // Bit 0 Caps Lock, bit 1 Num Lock, bit 2 Scroll Lock.
      if (XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) == Success) locks = indicators;
    }
    if (locks & static_cast<unsigned>(bit)) state |= 1;
  }
  return static_cast<SHORT>(state);
}

}  // namespace

SHORT GetKeyState(int vk) { return keyStateWith(vk, user::keyState().modifiers); }

SHORT GetAsyncKeyState(int vk) {
  const Qt::KeyboardModifiers now = qGuiApp ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier;
  // Only whether the key is down: no lock bit, no "pressed since last call".
  return static_cast<SHORT>(keyStateWith(vk, now) & 0x8000);
}

void QvSetLockStateSource(unsigned (*source)()) { user::lockSource() = source; }

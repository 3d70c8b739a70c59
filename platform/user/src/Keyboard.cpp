#include "Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <X11/XKBlib.h>
#include <set>

#include "WaylandLocks.h"

namespace user {

namespace {

std::set<int>& keysDown() {
  static std::set<int> s;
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

unsigned (*&lockSource())() {
  static unsigned (*source)() = nullptr;
  return source;
}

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

void noteKeyPress(int vk, bool autoRepeat) {
  if (!vk) return;
  keysDown().insert(vk);
  if (!autoRepeat) toggledLocks() ^= static_cast<unsigned>(lockBit(vk));
}

void noteKeyRelease(int vk) { keysDown().erase(vk); }

}  // namespace user

SHORT GetKeyState(int vk) {
  using namespace user;
  int state = 0;
  Qt::KeyboardModifiers mods = qGuiApp ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier;
  bool down = keysDown().count(vk) > 0;
  if (vk == VK_SHIFT) down = down || mods.testFlag(Qt::ShiftModifier);
  if (vk == VK_CONTROL) down = down || mods.testFlag(Qt::ControlModifier);
  if (vk == VK_MENU) down = down || mods.testFlag(Qt::AltModifier);
  if (down) state |= 0x8000;
  if (int bit = lockBit(vk)) {
    unsigned locks = toggledLocks();
    if (auto source = lockSource()) {
      locks = source();
    } else if (const std::optional<unsigned> compositor = waylandLockState()) {
      locks = *compositor;
    } else if (Display* d = x11Display()) {
      unsigned indicators = 0;
      // Bit 0 Caps Lock, bit 1 Num Lock, bit 2 Scroll Lock.
      if (XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) == Success) locks = indicators;
    }
    if (locks & static_cast<unsigned>(bit)) state |= 1;
  }
  return static_cast<SHORT>(state);
}

void QvSetLockStateSource(unsigned (*source)()) { user::lockSource() = source; }

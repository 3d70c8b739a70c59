#include "WaylandLocks.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "winuser.h"

namespace user {

namespace {

// One seat (the first, as Qt's default input device), its keyboard while
// it has one, and what the keyboard's events told. Lives as long as the
// connection, which Qt closes only at exit.
struct SeatKeyboard {
  wl_seat* seat = nullptr;
  std::uint32_t seatVersion = 0;
  wl_keyboard* keyboard = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  bool known = false;
  unsigned locks = 0;

  void dropKeyboard() {
    if (keyboard) {
      if (seatVersion >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
      else
        wl_keyboard_destroy(keyboard);
    }
    keyboard = nullptr;
    known = false;
  }
  void dropKeymap() {
    if (state) xkb_state_unref(state);
    if (keymap) xkb_keymap_unref(keymap);
    state = nullptr;
    keymap = nullptr;
  }
};

void onKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  auto* s = static_cast<SeatKeyboard*>(data);
  s->dropKeymap();
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    // Read-only and private: newer seats share the map with other clients.
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      // The text ends with a NUL within `size`; the compiler stops there.
      const auto* text = static_cast<const char*>(map);
      if (std::memchr(text, '\0', size))
        s->keymap = xkb_keymap_new_from_string(s->context, text, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(map, size);
    }
  }
  close(fd);
  if (s->keymap) s->state = xkb_state_new(s->keymap);
  s->known = false;
}

void onModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group) {
  auto* s = static_cast<SeatKeyboard*>(data);
  if (!s->state) return;
  xkb_state_update_mask(s->state, depressed, latched, locked, 0, 0, group);
  auto lit = [&](const char* led) { return xkb_state_led_name_is_active(s->state, led) > 0; };
  const unsigned locks = (lit(XKB_LED_NAME_CAPS) ? 1u : 0u) | (lit(XKB_LED_NAME_NUM) ? 2u : 0u) |
                         (lit(XKB_LED_NAME_SCROLL) ? 4u : 0u);
  if (!s->known || locks != s->locks) QvRequestIdleUpdate();  // the panes ask again
  s->locks = locks;
  s->known = true;
}

void onEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

void onCapabilities(void* data, wl_seat* seat, std::uint32_t caps) {
  auto* s = static_cast<SeatKeyboard*>(data);
  const bool has = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (has && !s->keyboard) {
    s->keyboard = wl_seat_get_keyboard(seat);
    // Its events go to Qt's queue even when the seat's are still on ours.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s->keyboard), nullptr);
    wl_keyboard_add_listener(s->keyboard, &kKeyboardListener, s);
  } else if (!has && s->keyboard) {
    // The seat lost its keyboard: back to what our own windows saw.
    s->dropKeyboard();
    s->dropKeymap();
  }
}

void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {onCapabilities, onSeatName};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto* s = static_cast<SeatKeyboard*>(data);
  if (s->seat || std::strcmp(interface, wl_seat_interface.name) != 0) return;
  s->seatVersion = std::min<std::uint32_t>(version, 5);
  s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, s->seatVersion));
  wl_seat_add_listener(s->seat, &kSeatListener, s);
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// Binds the first seat on Qt's connection, through a queue of our own for
// the set-up round trips (the globals, then the seat's capabilities);
// afterwards the seat and its keyboard are on Qt's queue, so their events
// arrive with Qt's own, on this thread.
SeatKeyboard* seatKeyboard() {
  static SeatKeyboard* instance = [] () -> SeatKeyboard* {
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display) return nullptr;
    auto s = std::make_unique<SeatKeyboard>();
    s->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!s->context) return nullptr;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &kRegistryListener, s.get());
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    if (s->seat) {
      wl_display_roundtrip_queue(display, queue);
      wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s->seat), nullptr);
      wl_display_flush(display);
    }
    wl_event_queue_destroy(queue);
    if (!s->seat) {
      xkb_context_unref(s->context);
      return nullptr;
    }
    return s.release();
  }();
  return instance;
}

}  // namespace

void watchWaylandLocks() { seatKeyboard(); }

std::optional<unsigned> waylandLockState() {
  SeatKeyboard* s = seatKeyboard();
  if (!s || !s->keyboard || !s->known) return std::nullopt;
  return s->locks;
}

}  // namespace user

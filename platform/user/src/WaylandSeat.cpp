/*
 * Opens a separate connection to the compositor, lists its globals in one roundtrip and reports
 * whether any of them is a wl_seat; when connecting, registering the listener or the roundtrip
 * fails, it returns true, since nothing is then known.
 */
#include "WaylandSeat.h"

#include <wayland-client.h>

#include <cstring>

namespace user {

bool waylandCompositorOffersSeat() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return true;
  bool seat = false;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
        if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  const bool answered = registry && wl_registry_add_listener(registry, &listener, &seat) == 0 &&
                        wl_display_roundtrip(display) >= 0;
  if (registry) wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return seat || !answered;
}

}  // namespace user

// Whether the Wayland compositor offers an input seat. A headless one may
// offer none; Qt's Wayland text input then follows a null seat and crashes
// the first time it paints a text field (a file dialog's name, say).
#pragma once

namespace user {

// Asks the compositor named by WAYLAND_DISPLAY for its globals. True when it
// lists a wl_seat, and when it cannot be asked (nothing is known then).
bool waylandCompositorOffersSeat();

}  // namespace user

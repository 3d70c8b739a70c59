// The lock keys as a Wayland compositor has them: a keyboard of our own on
// the seat of Qt's connection, whose modifiers events carry the locked
// modifiers and whose keymap says which indicator each one lights.
#pragma once

#include <optional>

namespace user {

// Bit 0 Caps Lock, bit 1 Num Lock, bit 2 Scroll Lock (where the keymap has
// an indicator for it), as of the compositor's last word; none when not on
// Wayland, while the seat has no keyboard, or before the compositor has
// told anything (it does so when one of our windows gains the keyboard).
std::optional<unsigned> waylandLockState();
// Binds the keyboard now (on Wayland; nothing elsewhere): it must exist
// before the first window gains the keyboard, which is when the compositor
// tells the locks of a program that has not typed yet.
void watchWaylandLocks();

}  // namespace user

// Keyboard translation between Qt's key events and virtual-key codes.
#pragma once

#include "winuser.h"

class QKeyEvent;

namespace user {

int virtualKeyFromQt(const QKeyEvent& event);
// Remembers which keys are down and which lock keys were toggled, for
// GetKeyState on hosts whose lock state cannot be queried.
void noteKeyPress(int virtualKey, bool autoRepeat);
void noteKeyRelease(int virtualKey);

}  // namespace user

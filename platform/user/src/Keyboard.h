// Keyboard translation between Qt's key events and virtual-key codes, and
// the state of the keys as the program's windows see it.
#pragma once

#include "winuser.h"

class QKeyEvent;

namespace user {

int virtualKeyFromQt(const QKeyEvent& event);

// Starts following the keyboard through every key event the application
// receives, whichever of its windows, menus or dialogs takes it, and
// through focus changes. Called once the application object exists.
void watchKeyboard();

}  // namespace user

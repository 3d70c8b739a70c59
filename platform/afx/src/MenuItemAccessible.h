// What assistive technologies are told about the items of a frame's menu
// bar and its pop-ups: each item by its text without the access-key marker
// and the key text ("새로 만들기(&N)\tCtrl+N" is called "새로 만들기"), the key
// as its shortcut ("Ctrl+N"; Alt with the access key where the item shows
// no key, as Qt's own menus do), the command's prompt as its description,
// and its state as the command's update would set it now: a greyed command
// reads disabled whether or not its pop-up has been opened yet.
#pragma once

#include "windef.h"

class QAction;

namespace afx_detail {

// Marks an action of the menu bar mirror of the frame `frame` (the title of
// a pop-up, or an item with the command in the action's data).
void exposeMenuAction(QAction* action, HWND frame);

}  // namespace afx_detail

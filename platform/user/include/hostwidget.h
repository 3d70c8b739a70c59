// The Qt widget behind a window, for class-library code that builds Qt
// windows of its own (dialogs) over the program's windows. Not for the
// program itself, which never sees Qt.
#pragma once

#include "windef.h"

class QDialog;
class QWidget;

// The widget of `wnd`'s top-level window, or null for a null or dead handle.
QWidget* QvTopLevelWidget(HWND wnd);

// Runs `dialog` modally and returns its result. Afterwards the keyboard goes
// back to the widget that had it before (the view, mostly), its window
// active again, as the focus returns to a dialog's owner when it closes.
int QvExecModal(QDialog& dialog);

// The Qt widgets behind window handles, for the class library's own
// Qt-side classes (frames and control bars). The program never sees this
// header; winuser.h stays free of Qt types.
#pragma once

#include "winuser.h"

class QImage;
class QMainWindow;
class QWidget;

// The client widget of a window: where its surface is shown and where its
// child windows live. Null for an unknown handle.
QWidget* QvClientWidget(HWND wnd);

// Puts top-level window `wnd` into a main window of its own and returns it:
// the window's client widget becomes the main window's central widget, so
// menu bar, toolbars, dock widgets and status bar sit around it. Closing
// the main window sends WM_CLOSE. Created on the first call; null for a
// child window or an unknown handle.
QMainWindow* QvFrameHost(HWND wnd);

// Makes `outer` the widget that stands for window `wnd` as a whole: showing,
// hiding and the window rectangle act on it from now on, and the window's
// own client widget is hidden for good. Control bars use it for the Qt bar
// that shows them. The window destroys `outer` with itself.
void QvSetOuterWidget(HWND wnd, QWidget* outer);

// Sizes a frame host so that its central widget is at least `clientWidth`
// by `clientHeight` device pixels, with the bars around it, within the
// screen's available area. Nothing happens for a window without a host.
void QvFitFrameToClient(HWND wnd, int clientWidth, int clientHeight);

// A copy of a 32-bit bitmap's pixels as Qt takes them: Format_RGB32 with
// opaque alpha. Null for a monochrome or invalid bitmap.
QImage QvBitmapImage(HBITMAP bitmap);

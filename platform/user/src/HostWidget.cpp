/*
 * Maps a window handle to the top-level widget holding its client widget, or null.
 */
#include "hostwidget.h"

#include <QWidget>

#include "WindowRecord.h"
#include "WindowWidget.h"

QWidget* QvTopLevelWidget(HWND wnd) {
  user::WindowRecord* rec = user::findWindow(wnd);
  if (!rec || !rec->widget) return nullptr;
  return rec->widget->window();
}

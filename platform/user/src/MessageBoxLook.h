// How a message box looks: its picture and its buttons.
#pragma once

#include <QPixmap>
#include <QString>

#include "winuser.h"

class QMessageBox;
class QWidget;

namespace user {

// The picture for the MB_ICON* bits of `type`, at the size the box's style
// gives message-box icons; null for none. From the desktop's icon theme when
// it has all four pictures; otherwise all four from one installed theme that
// has them (Adwaita, Breeze...), and failing that the style's own, so that a
// program's boxes never mix two sets.
QPixmap messageBoxIcon(UINT type, const QWidget* box);

// Gives `box` the picture and the buttons (MB_OK, MB_OKCANCEL, MB_YESNO,
// MB_YESNOCANCEL) that `type` asks for. The buttons carry their texts
// alone, as the platform's boxes have them, not pictures of some other set.
void setUpMessageBox(QMessageBox& box, UINT type);

// Gives `box` its text, laid out to wrap within the box: at spaces where it
// can, and anywhere inside a run too long for a line (a long file name).
void setMessageBoxText(QMessageBox& box, const QString& text);

}  // namespace user

// The class library's own short names for its standard commands, for a
// control that must be called something where the program's resources give
// the command no prompt and no tooltip (a toolbar's Print button).
#pragma once

#include <QString>

#include "AfxCore.h"

namespace afx_detail {

// The name, or an empty text for a command the library does not know.
QString standardCommandName(UINT id);

}  // namespace afx_detail

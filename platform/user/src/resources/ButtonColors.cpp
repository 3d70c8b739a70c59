// The toolbar strip in the current button colours. Kept apart from the
// decoders so that they do not depend on the system colours.
#include "resimages.h"
#include "winuser.h"

ResButtonColors ResCurrentButtonColors() {
  return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
          GetSysColor(COLOR_BTNHIGHLIGHT)};
}

HBITMAP ResLoadSysColorBitmap(HINSTANCE instance, LPCWSTR name) {
  return ResLoadMappedBitmap(instance, name, ResCurrentButtonColors());
}

// The system's reason for an error number, in English whatever the locale.
// The program's messages on standard error are English; strerror would put
// the reason in the user's language (Korean, say) into the middle of them.
#pragma once

#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>

inline std::string QvSystemErrorText(int error) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? strerror_l(error, c) : std::strerror(error);
}

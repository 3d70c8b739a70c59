// The open-file limit at start-up. Qt and GLib abort the process, with a
// core dump, when they cannot get the descriptors they need for their event
// loop; a desktop program raises its soft limit to the hard one first, as
// the limit is meant to be raised by whoever needs more.
#pragma once

#include <string>

namespace user {

// Descriptors the program needs: about 20 are in use with the main window and
// a file dialog open; the rest is headroom for the libraries beneath.
constexpr long kOpenFilesNeeded = 64;

// Raises the soft limit to the hard limit. Empty when at least `needed`
// descriptors can be open; otherwise the one-line reason the program cannot
// run.
std::string raiseOpenFileLimit(long needed = kOpenFilesNeeded);

}  // namespace user

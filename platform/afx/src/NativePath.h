// File names between the class library's UTF-16 strings and the bytes the
// Linux kernel takes.
//
// A Linux file name is any byte string; most are UTF-8, but not all. Bytes
// that are not valid UTF-8 travel inside a string as the lone surrogates
// U+DC80..U+DCFF (one per byte) and turn back into the same bytes, so every
// name the system gives us can be opened again exactly.
#pragma once

#include <string>

#include "AfxString.h"

namespace afx_detail {

std::string nativePath(const CString& path);
CString pathFromNative(const std::string& bytes);
// The one way a path or a name is shown: in the title bar, the recent-file
// list, message boxes and messages on the terminal. It stays on one line
// and reads the same in either direction: tab, newline and return show as
// \t, \n and \r, other control bytes as \xNN, C1 controls, line and
// paragraph separators and direction controls as \uNNNN. A run of
// non-ASCII bytes that is not UTF-8 as a whole shows as \xNN byte for byte,
// so a name in a legacy encoding is not half read as UTF-8.
CString displayPath(const CString& path);
// The absolute form of a path, without resolving symbolic links: relative
// names are taken from the current folder, "." and ".." are folded away; a
// trailing slash stays (one of them), as it asks for a folder.
CString absolutePath(const CString& path);
// The last component of a path.
CString fileNameOf(const CString& path);
CString folderOf(const CString& path);

}  // namespace afx_detail

// File names between the class library's UTF-16 strings and the bytes the
// Linux kernel takes.
//
// A Linux file name is any byte string; most are UTF-8, but not all. Bytes
// that are not valid UTF-8 travel inside a string as the lone surrogates
// U+DC80..U+DCFF (one per byte) and turn back into the same bytes, so every
// name the system gives us can be opened again exactly. Such bytes show
// as \xNN (displayPath), the rest of the name as its text.
#pragma once

#include <string>

#include "AfxString.h"

namespace afx_detail {

std::string nativePath(const CString& path);
CString pathFromNative(const std::string& bytes);
// The text to show for a path or a name: escaped bytes become \xNN.
CString displayPath(const CString& path);
// The absolute form of a path, without resolving symbolic links: relative
// names are taken from the current folder, "." and ".." are folded away; a
// trailing slash stays (one of them), as it asks for a folder.
CString absolutePath(const CString& path);
// The last component of a path.
CString fileNameOf(const CString& path);
CString folderOf(const CString& path);

}  // namespace afx_detail

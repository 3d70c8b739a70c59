// Modal prompts (message boxes and file dialogs) with a replaceable answer.
//
// A modal dialog runs its own event loop until the user closes it, which a
// test on the offscreen platform cannot do. Each kind of prompt therefore
// has a hook: while a hook is set, the prompt is not shown; the hook is told
// what would have been shown and gives the answer instead. Without a hook the
// real Qt dialog runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "winuser.h"

// What a message box would show.
struct QvMessageBoxRequest {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = MB_OK;  // buttons and icon, MB_* flags
};
// Returns the button pressed: IDOK, IDCANCEL, IDYES or IDNO.
using QvMessageBoxHook = std::function<int(const QvMessageBoxRequest&)>;
// Sets the hook (an empty function removes it); returns the previous one.
QvMessageBoxHook QvSetMessageBoxHook(QvMessageBoxHook hook);

// What a file dialog would show.
struct QvFileDialogRequest {
  HWND owner = nullptr;
  bool save = false;              // a save dialog, else an open dialog
  std::u16string title;
  std::u16string filter;          // Qt's form: "name (pattern)"
  std::u16string proposedName;    // the name first offered; may be empty
  std::u16string directory;       // where the dialog starts; may be empty
};
// Returns the chosen absolute file name, or nothing when the user cancelled.
using QvFileDialogHook = std::function<std::optional<std::u16string>(const QvFileDialogRequest&)>;
QvFileDialogHook QvSetFileDialogHook(QvFileDialogHook hook);

// While set, a save dialog asks this about the file the user chose before
// it closes on it: false keeps the dialog open for another name, so that a
// question asked here (whether to replace the file) sits over the open
// dialog. With a file-dialog hook, false asks the hook again. Returns the
// previous check; an empty function removes it.
using QvSaveNameCheck = std::function<bool(const std::u16string& path)>;
QvSaveNameCheck QvSetSaveNameCheck(QvSaveNameCheck check);

// Shows the file dialog (or asks the hook). An open dialog accepts only a
// file that exists; a save dialog never asks about replacing a file itself,
// since the caller asks in its own words. Nothing when cancelled.
std::optional<std::u16string> QvGetFileName(const QvFileDialogRequest& request);

// Identifiers of the platform's own standard strings (61440 and up), which
// the platform's resource script (platform/user/res/platform.rc) defines and
// the platform's code shows. Plain macros, so the resource script can use
// them too. Load them through the resource chain (a null module handle).
#ifndef QUORVANE_PLATFORM_STRINGS_H
#define QUORVANE_PLATFORM_STRINGS_H

// ---- titles and file dialogs --------------------------------------------------
#define AFX_IDS_OPENFILE 61441             // title of the open-file dialog
#define AFX_IDS_SAVEFILE 61442             // title of the save-as dialog
#define AFX_IDS_UNTITLED 61443             // the title of a new document
// The all-files entry of the file dialogs, as the dialog takes it: a name and
// the pattern in parentheses. The pattern is "*", not "*.*": a file here
// need not have an extension.
#define AFX_IDS_ALLFILTER 61444
#define AFX_IDS_MEMORY_EXCEPTION 61446
#define AFX_IDS_NOT_SUPPORTED_EXCEPTION 61447
#define AFX_IDS_RESOURCE_EXCEPTION 61448
#define AFX_IDS_USER_EXCEPTION 61449
#define AFX_IDS_NO_DISPLAY 61450           // no display to open the window on

// ---- prompts of the document handling ------------------------------------------
#define AFX_IDP_INVALID_FILENAME 61696
#define AFX_IDP_FAILED_TO_OPEN_DOC 61697
#define AFX_IDP_FAILED_TO_SAVE_DOC 61698
#define AFX_IDP_ASK_TO_SAVE 61699          // %1: the document's title
#define AFX_IDP_FAILED_TO_CREATE_DOC 61700
#define AFX_IDP_FILE_TOO_LARGE 61701
#define AFX_IDP_INTERNAL_FAILURE 61704
#define AFX_IDP_COMMAND_FAILURE 61705
#define AFX_IDP_FAILED_MEMORY_ALLOC 61706
#define AFX_IDP_ASK_TO_REPLACE 61710       // %1: the file's name

// ---- file errors (%1: the file's name) -------------------------------------------
#define AFX_IDP_FILE_NONE 61824
#define AFX_IDP_FILE_GENERIC 61825
#define AFX_IDP_FILE_NOT_FOUND 61826
#define AFX_IDP_FILE_BAD_PATH 61827
#define AFX_IDP_FILE_TOO_MANY_OPEN 61828
#define AFX_IDP_FILE_ACCESS_DENIED 61829
#define AFX_IDP_FILE_INVALID_FILE 61830
#define AFX_IDP_FILE_REMOVE_CURRENT 61831
#define AFX_IDP_FILE_DIR_FULL 61832
#define AFX_IDP_FILE_BAD_SEEK 61833
#define AFX_IDP_FILE_HARD_IO 61834
#define AFX_IDP_FILE_SHARING 61835
#define AFX_IDP_FILE_LOCKING 61836
#define AFX_IDP_FILE_DISKFULL 61837
#define AFX_IDP_FILE_EOF 61838
// Folders, pipes and devices are never opened as documents: reading a pipe
// or a device could block for ever, and neither holds a document.
#define QV_IDP_FILE_NOT_REGULAR 61839
#define QV_IDP_FILE_IS_FOLDER 61840        // a save that names a folder
#define QV_IDP_FILE_NAME_TOO_LONG 61841
// The recent-file list's place-holder text, when the menu does not give it.
#define QV_IDS_RECENT_FILE 61842
// Shown in a save dialog under a name the folder cannot hold (%1: the most
// bytes a name may have there, %2: the name's bytes).
#define QV_IDS_NAME_TOO_LONG 61843
// Save found the document's file replaced or changed by someone else.
#define QV_IDP_ASK_TO_REPLACE_CHANGED 61844  // %1: the file's name

// ---- archive errors (%1: the file's name) -------------------------------------------
#define AFX_IDP_ARCH_NONE 61856
#define AFX_IDP_ARCH_GENERIC 61857
#define AFX_IDP_ARCH_READONLY 61858
#define AFX_IDP_ARCH_ENDOFFILE 61859
#define AFX_IDP_ARCH_WRITEONLY 61860
#define AFX_IDP_ARCH_BADINDEX 61861
#define AFX_IDP_ARCH_BADCLASS 61862
#define AFX_IDP_ARCH_BADSCHEMA 61863

#endif  // QUORVANE_PLATFORM_STRINGS_H

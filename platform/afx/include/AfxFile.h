// Files, the archive a document is serialized through, and their errors.
#pragma once

#include <memory>

#include "AfxString.h"

// Why a file operation failed; the cause picks the message the user sees.
class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
    // A folder, pipe, socket or device where a file was expected.
    notRegularFile,
    // A save that names a folder.
    isFolder,
    nameTooLong,
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);

  // The cause for a system error number (errno).
  static int OsErrorToException(LONG osError);
  // The message: the cause's text with the file's name put in.
  BOOL GetErrorMessage(CString& text) const;
  // Shows that message in a message box; returns the button pressed.
  virtual int ReportError(UINT type = 0x10 /* MB_ICONERROR */, UINT defaultMessageId = 0) const;
  const char* Describe() const override { return "file exception"; }

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);

// A file on disk.
//
// Reading opens only regular files: a pipe or a device could block the
// program for ever, a folder holds no document. Writing is all or nothing:
// the data goes to a new file in the target's folder, and Close puts it in
// place of the target in one step, keeping the target's mode, owner and
// group (a symbolic link stays a link; its target is replaced); a target
// whose owner cannot be kept is not replaced. Until Close, and whenever
// anything fails, the old file is untouched. A failure carries the system's
// error number and the cause that goes with it (disk full, access denied,
// name too long...).
class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };

  CFile();
  ~CFile() override;  // an unfinished write is discarded

  // Opens for reading (modeRead) or for writing a new content
  // (modeCreate | modeWrite). On failure fills *error, if given, and
  // returns FALSE. Other combinations are not supported.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Both throw a CFileException on failure.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual void Flush();
  // Finishes: a written file replaces its target now. Throws on failure,
  // and the target is then as it was.
  virtual void Close();
  // Closes without throwing; a write not yet closed is discarded.
  virtual void Abort();
  BOOL IsOpen() const;
  // The size of a file open for reading.
  unsigned long long GetLength() const;
  const CString& GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr);
  BOOL GetErrorMessage(CString& text) const;
  const char* Describe() const override { return "archive exception"; }
  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);

class CDocument;

// The stream a document's Serialize reads from (loading) or writes to
// (storing), over an open CFile.
class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };
  CArchive(CFile* file, UINT mode);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) ? TRUE : FALSE; }
  BOOL IsStoring() const { return IsLoading() ? FALSE : TRUE; }
  CFile* GetFile() const { return m_pFile; }

  // Reads up to `count` bytes; returns how many came (fewer at the end).
  // Throws a CArchiveException on a storing archive.
  UINT Read(void* buffer, UINT count);
  // Throws a CArchiveException on a loading archive.
  void Write(const void* buffer, UINT count);
  void Flush();
  // Ends the archive; the file stays open for its owner to close.
  void Close();
  void Abort() { m_pFile = nullptr; }

  CDocument* m_pDocument = nullptr;

 private:
  CFile* m_pFile;
  UINT m_nMode;
};

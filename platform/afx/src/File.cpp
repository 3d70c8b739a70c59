// Files on disk: reading through the system's file calls, writing through
// a save file so that a target is replaced only by a finished file.
#include <cerrno>
#include <climits>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AfxFile.h"
#include "AfxFileTesting.h"
#include "AfxPrompt.h"
#include "NativePath.h"
#include "SaveFile.h"
#include "platformstrings.h"
#include "winuser.h"

using afx_detail::nativePath;

namespace {
// A nonzero errno value here makes every Close of a written file cancel it and throw that error,
// until the value is set back to zero.
LONG g_commitFault = 0;

// Maps a CFileException cause to its message string; any cause not listed gets the generic
// message.
UINT messageIdOf(int cause) {
  switch (cause) {
    case CFileException::none: return AFX_IDP_FILE_NONE;
    case CFileException::fileNotFound: return AFX_IDP_FILE_NOT_FOUND;
    case CFileException::badPath: return AFX_IDP_FILE_BAD_PATH;
    case CFileException::tooManyOpenFiles: return AFX_IDP_FILE_TOO_MANY_OPEN;
    case CFileException::accessDenied: return AFX_IDP_FILE_ACCESS_DENIED;
    case CFileException::invalidFile: return AFX_IDP_FILE_INVALID_FILE;
    case CFileException::removeCurrentDir: return AFX_IDP_FILE_REMOVE_CURRENT;
    case CFileException::directoryFull: return AFX_IDP_FILE_DIR_FULL;
    case CFileException::badSeek: return AFX_IDP_FILE_BAD_SEEK;
    case CFileException::hardIO: return AFX_IDP_FILE_HARD_IO;
    case CFileException::sharingViolation: return AFX_IDP_FILE_SHARING;
    case CFileException::lockViolation: return AFX_IDP_FILE_LOCKING;
    case CFileException::diskFull: return AFX_IDP_FILE_DISKFULL;
    case CFileException::endOfFile: return AFX_IDP_FILE_EOF;
    case CFileException::notRegularFile: return QV_IDP_FILE_NOT_REGULAR;
    case CFileException::isFolder: return QV_IDP_FILE_IS_FOLDER;
    case CFileException::nameTooLong: return QV_IDP_FILE_NAME_TOO_LONG;
    default: return AFX_IDP_FILE_GENERIC;
  }
}

bool componentTooLong(const std::string& path) {
  // A path of PATH_MAX bytes or more fails at once. Otherwise each slash-separated piece is
  // checked against NAME_MAX: for "/home/a" the pieces are "", "home" and "a", and the loop ends
  // when start passes the end.
  if (path.size() >= PATH_MAX) return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start > NAME_MAX) return true;
    start = end + 1;
  }
  return false;
}

[[noreturn]] void throwFor(int cause, LONG osError, const CString& name) {
  AfxThrowFileException(cause, osError, name);
}

// Why a write failed, from the system's error number. A name that leads
// nowhere is a bad path here: a file can be created only in a folder that
// exists.
int causeOfWriteFailure(int error) {
  return error == ENOENT ? CFileException::badPath : CFileException::OsErrorToException(error);
}
}  // namespace

void AfxSetFileCommitFaultForTesting(LONG osError) { g_commitFault = osError; }

// ---- CFileException -----------------------------------------------------------
IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Groups errno values into causes: 0 is none, ENOENT is fileNotFound, and anything not listed is
// genericException.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ELOOP:
    case EINVAL:
    case EILSEQ: return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return accessDenied;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case EISDIR: return isFolder;
    case ENAMETOOLONG: return nameTooLong;
    case EBUSY: return sharingViolation;
    default: return genericException;
  }
}

BOOL CFileException::GetErrorMessage(CString& text) const {
  AfxFormatString1(text, messageIdOf(m_cause), afx_detail::displayPath(m_strFileName));
  // Fails only when the formatted message comes out empty.
  return text.IsEmpty() ? FALSE : TRUE;
}

int CFileException::ReportError(UINT type, UINT defaultMessageId) const {
  CString text;
  // The default message is used only when no message could be built and a default identifier is
  // given.
  if (!GetErrorMessage(text) && defaultMessageId) text.LoadString(defaultMessageId);
  return AfxMessageBox(text, type);
}

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  // The exception is allocated with new, so the code that catches it releases it with Delete, as
  // the document's load and save do.
  throw new CFileException(cause, osError, fileName);
}

// ---- CFile ----------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CFile, CObject)

struct CFile::Impl {
  // An open file has an Impl holding either a read descriptor or a save file. IsOpen only asks
  // whether an Impl exists.
  int fd = -1;                                  // a file open for reading
  std::unique_ptr<afx_detail::SaveFile> save;  // a file being written
  ~Impl() {
    if (fd >= 0) ::close(fd);
  }
};

CFile::CFile() = default;
CFile::~CFile() = default;

BOOL CFile::IsOpen() const { return m_impl ? TRUE : FALSE; }

CString CFile::GetFileName() const { return afx_detail::fileNameOf(m_strFileName); }

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  // Whatever was open is dropped first; a file being written is never committed by this.
  Abort();
  m_strFileName = fileName;
  // fail fills error when one is given and returns FALSE, so every failing branch reports a cause.
  auto fail = [&](int cause, LONG osError) {
    if (error) {
      error->m_cause = cause;
      error->m_lOsError = osError;
      error->m_strFileName = m_strFileName;
    }
    return FALSE;
  };
  const std::string native = nativePath(m_strFileName);
  if (native.empty()) return fail(CFileException::badPath, EINVAL);
  if (componentTooLong(native)) return fail(CFileException::nameTooLong, ENAMETOOLONG);
  // The low two bits select the access, modeRead or modeWrite; anything else is refused below.
  const UINT access = openFlags & 0x3;

  if (access == modeRead) {
    // Look before opening: opening a device can have effects of its own.
    struct stat st {};
    // A name that does not exist or cannot be looked at fails here with the mapped errno.
    if (::stat(native.c_str(), &st) != 0) return fail(CFileException::OsErrorToException(errno), errno);
    if (!S_ISREG(st.st_mode)) return fail(CFileException::notRegularFile, 0);
    // Non-blocking, so that a file swapped for a pipe since the look cannot
    // hang the open; the second look catches it.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(CFileException::OsErrorToException(errno), errno);
    // The second look is on the open descriptor itself, so it checks exactly what was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return fail(CFileException::notRegularFile, 0);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_impl = std::make_unique<Impl>();
    m_impl->fd = fd;
    return TRUE;
  }

  // Writing is supported only as create-and-truncate; other write modes and modeNoTruncate fail as
  // generic.
  if (access != modeWrite || !(openFlags & modeCreate) || (openFlags & modeNoTruncate))
    return fail(CFileException::genericException, EINVAL);
  // Stat and the save file both follow symbolic links: a link stays a
  // link and its target is what gets replaced.
  const std::string& target = native;
  struct stat st {};
  // An existing target must be a regular file the process may write. A missing target is accepted,
  // and any other stat error fails.
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(CFileException::isFolder, EISDIR);
    if (!S_ISREG(st.st_mode)) return fail(CFileException::notRegularFile, 0);
    // A file its owner made read-only is not replaced behind their back,
    // even where the folder would allow it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(CFileException::OsErrorToException(errno), errno);
  } else if (errno != ENOENT) {
    return fail(CFileException::OsErrorToException(errno), errno);
  }
  auto save = std::make_unique<afx_detail::SaveFile>();
  // SaveFile::open returns 0 or an errno. ENOENT there means a missing folder, reported as
  // badPath.
  if (const int error = save->open(target)) return fail(causeOfWriteFailure(error), error);
  m_impl = std::make_unique<Impl>();
  m_impl->save = std::move(save);
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  // Reading needs a read descriptor; a file opened for writing throws invalidFile.
  if (!m_impl || m_impl->fd < 0) throwFor(CFileException::invalidFile, EBADF, m_strFileName);
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  // Loops until count bytes are read or the file ends, retrying on EINTR. Asking 100 bytes of a
  // 60-byte file returns 60, and a second call returns 0.
  while (done < count) {
    const ssize_t n = ::read(m_impl->fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwFor(CFileException::OsErrorToException(errno), errno, m_strFileName);
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  // Writing needs a save file; a file open for reading, or one that is closed, throws
  // accessDenied.
  if (!m_impl || !m_impl->save) throwFor(CFileException::accessDenied, EBADF, m_strFileName);
  if (const int error = m_impl->save->write(static_cast<const char*>(buffer), count))
    throwFor(causeOfWriteFailure(error), error, m_strFileName);
}

// Nothing is held back: every Write goes to the system at once.
void CFile::Flush() {}

unsigned long long CFile::GetLength() const {
  if (!m_impl) return 0;
  // A file being written reports what the save file holds so far. A read file reports its size on
  // disk, or 0 when fstat fails.
  if (m_impl->save) return m_impl->save->size();
  struct stat st {};
  return ::fstat(m_impl->fd, &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

void CFile::Close() {
  if (!m_impl) return;
  // Impl is moved out first, so the file counts as closed even when the commit throws. A read
  // file's descriptor is closed by Impl's destructor.
  std::unique_ptr<Impl> impl = std::move(m_impl);
  if (!impl->save) return;
  if (g_commitFault) {
    impl->save->cancel();
    throwFor(CFileException::OsErrorToException(g_commitFault), g_commitFault, m_strFileName);
  }
  // The commit is where the target gets replaced; its failure is thrown, mapped like a write
  // failure.
  if (const int error = impl->save->commit()) throwFor(causeOfWriteFailure(error), error, m_strFileName);
}

// Drops the file without committing it.
void CFile::Abort() { m_impl.reset(); }

// ---- CArchiveException and CArchive ------------------------------------------------
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR fileName) : m_cause(cause), m_strFileName(fileName) {}

BOOL CArchiveException::GetErrorMessage(CString& text) const {
  // Causes none through badSchema map in order from AFX_IDP_ARCH_NONE, so cause 2 uses
  // AFX_IDP_ARCH_NONE + 2. Any other cause gets the generic message.
  const UINT id = (m_cause >= none && m_cause <= badSchema) ? AFX_IDP_ARCH_NONE + static_cast<UINT>(m_cause)
                                                              : AFX_IDP_ARCH_GENERIC;
  AfxFormatString1(text, id, afx_detail::displayPath(m_strFileName));
  return text.IsEmpty() ? FALSE : TRUE;
}

void AfxThrowArchiveException(int cause, LPCTSTR fileName) { throw new CArchiveException(cause, fileName); }

CArchive::CArchive(CFile* file, UINT mode) : m_pFile(file), m_nMode(mode) {}
CArchive::~CArchive() = default;

UINT CArchive::Read(void* buffer, UINT count) {
  // An archive with no file throws a generic error, and reading while storing throws writeOnly.
  if (!m_pFile) AfxThrowArchiveException(CArchiveException::genericException);
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
  return m_pFile->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count) {
  if (!m_pFile) AfxThrowArchiveException(CArchiveException::genericException);
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
  m_pFile->Write(buffer, count);
}

void CArchive::Flush() {
  if (m_pFile && IsStoring()) m_pFile->Flush();
}

void CArchive::Close() {
  // Only the archive is flushed and detached; the CFile stays open for its owner to Close or
  // Abort.
  Flush();
  m_pFile = nullptr;
}

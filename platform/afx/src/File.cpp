// Files on disk: reading through the system's file calls, writing through
// Qt's QSaveFile so that a target is replaced only by a finished file.
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <climits>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "AfxFile.h"
#include "AfxFileTesting.h"
#include "AfxPrompt.h"
#include "NativePath.h"
#include "platformstrings.h"
#include "winuser.h"

using afx_detail::nativePath;

namespace {
LONG g_commitFault = 0;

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

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool componentTooLong(const std::string& path) {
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

// Why a file could not be created in the folder of `path`, found by asking
// the system about that folder; the save file itself reports no errno.
int causeOfCreateFailure(const std::string& path) {
  const std::string folder = parentOf(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno == ENOENT ? CFileException::badPath : CFileException::OsErrorToException(errno);
  if (!S_ISDIR(st.st_mode)) return CFileException::badPath;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return CFileException::OsErrorToException(errno);
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_bavail == 0 || vfs.f_favail == 0)) return CFileException::diskFull;
  return CFileException::genericException;
}

[[noreturn]] void throwFor(int cause, LONG osError, const CString& name) {
  AfxThrowFileException(cause, osError, name);
}

// The file a name leads to through symbolic links; the name itself when it
// is no link (or names nothing yet).
std::string followLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) break;
    const std::string to(target, static_cast<std::size_t>(n));
    path = to[0] == '/' ? to : parentOf(path) + "/" + to;
  }
  return path;
}

// What QSaveFile does, for the names it cannot take: Qt holds file names
// as text, and a name whose bytes are not UTF-8 would come out as another
// name. A fresh file beside the target takes the bytes and replaces the
// target (the file its links lead to) in one rename, with the target's
// mode; until then the target is untouched, and an abandoned write leaves
// nothing behind.
class ByteNameSaveFile {
 public:
  ~ByteNameSaveFile() { cancel(); }
  bool open(const std::string& target) {
    m_final = followLinks(target);
    struct stat st {};
    const bool exists = ::stat(m_final.c_str(), &st) == 0;
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 64 && m_fd < 0; ++attempt) {
      std::string suffix = ".";
      for (int i = 0; i < 6; ++i) suffix += kChars[random() % (sizeof kChars - 1)];
      m_temp = m_final + suffix;
      // A new file gets the usual mode (the umask applies); a replacement
      // stays private until it has the old file's mode.
      m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
      if (m_fd < 0 && errno != EEXIST) return false;
    }
    if (m_fd < 0) return false;
    if (exists) ::fchmod(m_fd, st.st_mode & 07777);
    return true;
  }
  bool write(const char* data, std::size_t count) {
    while (count > 0) {
      const ssize_t n = ::write(m_fd, data, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      count -= static_cast<std::size_t>(n);
      m_size += static_cast<unsigned long long>(n);
    }
    return true;
  }
  unsigned long long size() const { return m_size; }
  bool commit() {
    const bool written = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (written && closed && ::rename(m_temp.c_str(), m_final.c_str()) == 0) {
      m_temp.clear();
      return true;
    }
    cancel();
    return false;
  }
  void cancel() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
  }

 private:
  int m_fd = -1;
  std::string m_temp;
  std::string m_final;
  unsigned long long m_size = 0;
};
}  // namespace

void AfxSetFileCommitFaultForTesting(LONG osError) { g_commitFault = osError; }

// ---- CFileException -----------------------------------------------------------
IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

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
  return text.IsEmpty() ? FALSE : TRUE;
}

int CFileException::ReportError(UINT type, UINT defaultMessageId) const {
  CString text;
  if (!GetErrorMessage(text) && defaultMessageId) text.LoadString(defaultMessageId);
  return AfxMessageBox(text, type);
}

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}

// ---- CFile ----------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CFile, CObject)

struct CFile::Impl {
  int fd = -1;                      // a file open for reading
  std::unique_ptr<QSaveFile> save;  // a file being written
  std::unique_ptr<ByteNameSaveFile> byteSave;  // the same, for a name Qt cannot take
  std::string writtenPath;          // the name the save file replaces
  ~Impl() {
    if (fd >= 0) ::close(fd);
    if (save) save->cancelWriting();
  }
};

CFile::CFile() = default;
CFile::~CFile() = default;

BOOL CFile::IsOpen() const { return m_impl ? TRUE : FALSE; }

CString CFile::GetFileName() const { return afx_detail::fileNameOf(m_strFileName); }

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  Abort();
  m_strFileName = fileName;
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
  const UINT access = openFlags & 0x3;

  if (access == modeRead) {
    // Look before opening: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return fail(CFileException::OsErrorToException(errno), errno);
    if (!S_ISREG(st.st_mode)) return fail(CFileException::notRegularFile, 0);
    // Non-blocking, so that a file swapped for a pipe since the look cannot
    // hang the open; the second look catches it.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(CFileException::OsErrorToException(errno), errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return fail(CFileException::notRegularFile, 0);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_impl = std::make_unique<Impl>();
    m_impl->fd = fd;
    return TRUE;
  }

  if (access != modeWrite || !(openFlags & modeCreate) || (openFlags & modeNoTruncate))
    return fail(CFileException::genericException, EINVAL);
  // Stat and the save file both follow symbolic links: a link stays a
  // link and its target is what gets replaced.
  const std::string& target = native;
  // Qt takes file names as text; a name it cannot give back byte for byte
  // is written by hand rather than somewhere else.
  const QString qname = QFile::decodeName(QByteArray(target.data(), static_cast<qsizetype>(target.size())));
  const bool qtTakesName = QFile::encodeName(qname).toStdString() == target;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(CFileException::isFolder, EISDIR);
    if (!S_ISREG(st.st_mode)) return fail(CFileException::notRegularFile, 0);
    // A file its owner made read-only is not replaced behind their back,
    // even where the folder would allow it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(CFileException::OsErrorToException(errno), errno);
  } else if (errno != ENOENT) {
    return fail(CFileException::OsErrorToException(errno), errno);
  }
  if (!qtTakesName) {
    auto save = std::make_unique<ByteNameSaveFile>();
    if (!save->open(target)) return fail(causeOfCreateFailure(target), 0);
    m_impl = std::make_unique<Impl>();
    m_impl->byteSave = std::move(save);
    m_impl->writtenPath = target;
    return TRUE;
  }
  // The save file gives the new file the permissions of the one it replaces.
  auto save = std::make_unique<QSaveFile>(qname);
  if (!save->open(QIODevice::WriteOnly)) return fail(causeOfCreateFailure(target), 0);
  m_impl = std::make_unique<Impl>();
  m_impl->save = std::move(save);
  m_impl->writtenPath = target;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (!m_impl || m_impl->fd < 0) throwFor(CFileException::invalidFile, EBADF, m_strFileName);
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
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
  if (!m_impl || (!m_impl->save && !m_impl->byteSave)) throwFor(CFileException::accessDenied, EBADF, m_strFileName);
  if (count == 0) return;
  const bool written = m_impl->save ? m_impl->save->write(static_cast<const char*>(buffer), count) == static_cast<qint64>(count)
                                    : m_impl->byteSave->write(static_cast<const char*>(buffer), count);
  if (!written)
    throwFor(causeOfCreateFailure(m_impl->writtenPath) == CFileException::diskFull ? CFileException::diskFull
                                                                                   : CFileException::hardIO,
             EIO, m_strFileName);
}

void CFile::Flush() {
  if (m_impl && m_impl->save && !m_impl->save->flush())
    throwFor(CFileException::hardIO, EIO, m_strFileName);
}

unsigned long long CFile::GetLength() const {
  if (!m_impl) return 0;
  if (m_impl->save) return static_cast<unsigned long long>(m_impl->save->size());
  if (m_impl->byteSave) return m_impl->byteSave->size();
  struct stat st {};
  return ::fstat(m_impl->fd, &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

void CFile::Close() {
  if (!m_impl) return;
  std::unique_ptr<Impl> impl = std::move(m_impl);
  if (impl->byteSave) {
    if (g_commitFault) {
      impl->byteSave->cancel();
      throwFor(CFileException::OsErrorToException(g_commitFault), g_commitFault, m_strFileName);
    }
    if (!impl->byteSave->commit()) {
      const int cause = causeOfCreateFailure(impl->writtenPath);
      throwFor(cause == CFileException::genericException ? CFileException::hardIO : cause, EIO, m_strFileName);
    }
  }
  if (impl->save) {
    std::unique_ptr<QSaveFile> save = std::move(impl->save);
    if (g_commitFault) {
      save->cancelWriting();
      save->commit();
      throwFor(CFileException::OsErrorToException(g_commitFault), g_commitFault, m_strFileName);
    }
    if (!save->commit()) {
      const int cause = causeOfCreateFailure(impl->writtenPath);
      throwFor(cause == CFileException::genericException ? CFileException::hardIO : cause, EIO, m_strFileName);
    }
  }
}

void CFile::Abort() { m_impl.reset(); }

// ---- CArchiveException and CArchive ------------------------------------------------
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR fileName) : m_cause(cause), m_strFileName(fileName) {}

BOOL CArchiveException::GetErrorMessage(CString& text) const {
  const UINT id = (m_cause >= none && m_cause <= badSchema) ? AFX_IDP_ARCH_NONE + static_cast<UINT>(m_cause)
                                                              : AFX_IDP_ARCH_GENERIC;
  AfxFormatString1(text, id, afx_detail::displayPath(m_strFileName));
  return text.IsEmpty() ? FALSE : TRUE;
}

void AfxThrowArchiveException(int cause, LPCTSTR fileName) { throw new CArchiveException(cause, fileName); }

CArchive::CArchive(CFile* file, UINT mode) : m_pFile(file), m_nMode(mode) {}
CArchive::~CArchive() = default;

UINT CArchive::Read(void* buffer, UINT count) {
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
  Flush();
  m_pFile = nullptr;
}

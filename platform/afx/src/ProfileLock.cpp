#include "ProfileLock.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "systemerror.h"

namespace afx_detail {

namespace {

constexpr char kMarker[] = ".quorvane-save-";
constexpr int kRandomDigits = 8;

QString errnoText(int err) { return QString::fromStdString(QvSystemErrorText(err)); }

QString described(const struct stat& st, int err) {
  if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
  if (S_ISLNK(st.st_mode)) return QStringLiteral("it is a symbolic link");
  if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a regular file");
  return errnoText(err);
}

// What may be in a lock of ours: nothing, or what an earlier version of the
// program wrote into its lock (QLockFile's process number, application
// and host name, one to a line).
bool isOurs(int fd) {
  char head[4097];
  ssize_t n;
  do n = ::pread(fd, head, sizeof head - 1, 0);
  while (n < 0 && errno == EINTR);
  if (n == 0) return true;
  if (n < 0 || n == sizeof head - 1) return false;
  static const QRegularExpression earlier(QStringLiteral("^[0-9]+\\n[^\\n]*\\n[^\\n]*\\n"));
  return earlier.match(QString::fromLatin1(head, static_cast<qsizetype>(n))).hasMatch();
}

}  // namespace

ProfileLock::ProfileLock(QByteArray path, QByteArray saveFolder)
    : m_path(std::move(path)), m_saveFolder(std::move(saveFolder)) {}

ProfileLock::Result ProfileLock::tryLock(bool create) {
  unlock();
  m_why.clear();
  // Another copy may remove the file between our open and our lock, or a
  // new one may stand in its place: then the lock is tried again on that.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (create ? O_CREAT : 0);
    const int fd = ::open(m_path.constData(), flags, 0600);
    if (fd < 0) {
      const int err = errno;
      struct stat st {};
      if (::lstat(m_path.constData(), &st) == 0) {
        m_why = described(st, err);
        return Result::unusable;
      }
      if (!create && err == ENOENT) return Result::missing;
      m_why = QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(m_path), errnoText(err));
      return Result::failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      m_why = described(st, errno);
      ::close(fd);
      return Result::unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return Result::busy;
      if (err == EINTR) continue;
      m_why = errnoText(err);
      return Result::unusable;
    }
    struct stat now {};
    if (::lstat(m_path.constData(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      continue;
    }
    if (!isOurs(fd)) {
      // Not ours: it is left exactly as it is.
      ::close(fd);
      m_why = QStringLiteral("it holds something other than this program's lock");
      return Result::unusable;
    }
    m_fd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    removeSaveFiles();
    return Result::held;
  }
  return Result::busy;
}

QByteArray ProfileLock::marker() const {
  return kMarker + QByteArray::number(m_device, 16) + '-' + QByteArray::number(m_inode, 16) + '-';
}

QByteArray ProfileLock::newSaveFile(const QByteArray& targetName) {
  const QByteArray random =
      QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(kRandomDigits, '0');
  const QByteArray suffix = marker() + random;
  // The name must fit the folder, whatever the settings file is called.
  long nameMax = ::pathconf(m_saveFolder.constData(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = 255;
  const qsizetype room = std::max<qsizetype>(0, static_cast<qsizetype>(nameMax) - suffix.size());
  m_saveFile = m_saveFolder + '/' + targetName.left(room) + suffix;
  return m_saveFile;
}

void ProfileLock::removeSaveFiles() const {
  // Only files of this very lock file: a killed holder's, as no other
  // holder of it is alive.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_saveFolder.constData()), &::closedir);
  if (!dir) return;
  const QByteArray mark = marker();
  while (const dirent* e = ::readdir(dir.get())) {
    const QByteArray name(e->d_name);
    const qsizetype at = name.lastIndexOf(mark);
    if (at < 0 || name.size() != at + mark.size() + kRandomDigits) continue;
    bool hex = true;
    for (qsizetype i = at + mark.size(); hex && i < name.size(); ++i)
      hex = (name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f');
    const QByteArray full = m_saveFolder + '/' + name;
    struct stat st {};
    if (hex && ::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        st.st_uid == ::geteuid())
      ::unlink(full.constData());
  }
}

void ProfileLock::unlock() {
  if (m_fd < 0) return;
  struct stat st {};
  const bool saveFileLeft = !m_saveFile.isEmpty() && ::lstat(m_saveFile.constData(), &st) == 0;
  // Out of the folder first: a copy that opened it meanwhile finds it gone
  // once it has it, and takes a new one.
  if (!saveFileLeft) ::unlink(m_path.constData());
  ::close(m_fd);
  m_fd = -1;
  m_saveFile.clear();
}

}  // namespace afx_detail

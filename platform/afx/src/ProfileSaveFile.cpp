#include "ProfileSaveFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "ProfileLock.h"
#include "systemerror.h"

namespace afx_detail {

namespace {

QString errnoText(int err) { return QString::fromStdString(QvSystemErrorText(err)); }

qint64 millisecondsOf(const struct timespec& t) { return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

// A file descriptor that is closed on every path; close() reports the
// error the kernel kept for last (NFS and some FUSE file systems only say
// at close that the data did not reach the disk).
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  bool close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || errno == EINTR;
  }

 private:
  int m_fd;
};

}  // namespace

bool replaceProfileFile(const QByteArray& target, const QByteArray& bytes, qint64 laterThanMs, ProfileLock& lock,
                        const std::function<bool(const QString& savePath)>& readsBack, QString& why) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
  const QByteArray save = lock.newSaveFile(target.mid(slash + 1));
  const QString shown = QFile::decodeName(save);
  auto failed = [&](const QString& step, int err) {
    why = QStringLiteral("%1 failed: %2").arg(step, errnoText(err));
    return false;
  };

  struct stat old {};
  const bool replacing = ::stat(target.constData(), &old) == 0;
  Fd fd(::open(save.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : 0666));
  if (fd.get() < 0) return failed(QStringLiteral("creating ") + shown, errno);
  // From here on the save file is ours to remove on every failure.
  auto failedMade = [&](const QString& step, int err) {
    ::unlink(save.constData());
    return failed(step, err);
  };
  if (replacing) {
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return failedMade(QStringLiteral("setting the mode of ") + shown, errno);
    // Only root may give a file away; another user's file becomes ours.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0 &&
        errno != EPERM)
      return failedMade(QStringLiteral("setting the owner of ") + shown, errno);
  }
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failedMade(QStringLiteral("writing ") + shown, n < 0 ? errno : ENOSPC);
    done += n;
  }
  // A copy that read the old version knows it by its size and time; the new
  // one must not pass for it.
  struct stat made {};
  if (::fstat(fd.get(), &made) != 0) return failedMade(QStringLiteral("reading the state of ") + shown, errno);
  if (made.st_size != bytes.size()) return failedMade(QStringLiteral("writing ") + shown, ENOSPC);
  if (millisecondsOf(made.st_mtim) <= laterThanMs) {
    const qint64 later = laterThanMs + 1;
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {static_cast<time_t>(later / 1000), static_cast<long>(later % 1000) * 1000000}};
    if (::futimens(fd.get(), times) != 0) return failedMade(QStringLiteral("setting the time of ") + shown, errno);
  }
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return failedMade(QStringLiteral("flushing ") + shown, errno);
  if (!fd.close()) return failedMade(QStringLiteral("closing ") + shown, errno);
  if (!readsBack(shown)) {
    ::unlink(save.constData());
    why = QStringLiteral("%1 does not read back as what was written").arg(shown);
    return false;
  }
  if (::rename(save.constData(), target.constData()) != 0)
    return failedMade(QStringLiteral("renaming %1 over %2").arg(shown, QFile::decodeName(target)), errno);
  // The rename reaches the disk with the folder. The new file is in place
  // whatever this says; only a crash of the whole system could undo it.
  if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    const int synced = ::fsync(dir);
    static_cast<void>(synced);
    ::close(dir);
  }
  return true;
}

}  // namespace afx_detail

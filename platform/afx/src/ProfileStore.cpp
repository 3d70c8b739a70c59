#include "ProfileStore.h"

#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSettings>
#include <QThread>
#include <QStringDecoder>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "NativePath.h"
#include "ProfileLock.h"
#include "ProfileSaveFile.h"
#include "systemerror.h"

namespace afx_detail {

namespace {

QString errnoText(int err) { return QString::fromStdString(QvSystemErrorText(err)); }

QString absoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  return QFile::decodeName(v);
}

qint64 millisecondsOf(const struct timespec& t) {
  return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A value as QSettings reads it. A value written as the bytes of a file
// name that are not UTF-8 (QSettings' byte-array form) reads back as the
// text that stands for those bytes.
QString textOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray b = v.toByteArray();
    const CString text = pathFromNative(std::string(b.constData(), static_cast<std::size_t>(b.size())));
    return QString::fromUtf16(text.GetString(), text.GetLength());
  }
  // A hand-edited value with commas reads as a list; keep its text.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
  return v.toString();
}

// The file at `path` as QSettings reads it: every group with the keys
// directly in it. False when QSettings finds it damaged.
bool parsed(const QString& path, ProfileValues& out) {
  out.clear();
  QSettings file(path, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return false;
  for (const QString& group : file.childGroups()) {
    if (group.isEmpty()) continue;
    file.beginGroup(group);
    ProfileSection section;
    for (const QString& key : file.childKeys())
      if (!key.isEmpty()) section[key] = textOf(file.value(key));
    file.endGroup();
    if (!section.empty()) out[group] = std::move(section);
  }
  return true;
}

// What of `values` a file can hold: names that can be stored, no empty section.
ProfileValues storable(const ProfileValues& values) {
  ProfileValues out;
  for (const auto& [name, entries] : values) {
    if (!isStorableName(name)) continue;
    ProfileSection section;
    for (const auto& [entry, value] : entries)
      if (isStorableName(entry)) section[entry] = value;
    if (!section.empty()) out[name] = std::move(section);
  }
  return out;
}

// Makes the folder and those above it; `err` is the system's reason when it cannot.
bool makeFolders(const QByteArray& path, int& err) {
  struct stat st {};
  for (qsizetype i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const QByteArray part = path.left(i);
    if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
      err = errno;
      return false;
    }
  }
  if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  err = ENOTDIR;
  return false;
}

qint64 nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A retry a moment after a write that could not happen, then less often.
constexpr int kFirstRetryMs = 50;
constexpr int kLastRetryMs = 5000;

}  // namespace

ProfileStore::ProfileStore(QString path, QString why) : m_path(std::move(path)), m_why(std::move(why)) {
  if (m_path.isEmpty()) return;
  QByteArray text;
  QString whyNot;
  qint64 stamp = 0;
  if (read(m_values, text, whyNot, stamp) == FileState::unusable) {
    m_fileUsable = false;
    m_values.clear();
    reportOnce(m_readReported, QStringLiteral("settings file %1 cannot be read (%2); this run keeps its settings "
                                              "in memory only and leaves the file as it is")
                                   .arg(m_path, whyNot));
    return;
  }
  cleanUpAfterAKilledCopy();
}

ProfileStore::~ProfileStore() {
  finish();
  delete m_retry.data();
}

void ProfileStore::cleanUpAfterAKilledCopy() {
  // Free and there: a copy died holding it. Taking it removes the save file
  // that copy made; letting go removes the lock file. A copy that holds it
  // now cleans up after itself. Never waits: the window comes first.
  ProfileLock lock(QFile::encodeName(lockPath()), QFile::encodeName(QFileInfo(targetPath()).absolutePath()));
  switch (lock.tryLock(false)) {
    case ProfileLock::Result::held:
      lock.unlock();
      break;
    case ProfileLock::Result::unusable:
      keepInMemoryOnly(QStringLiteral("its lock %1 cannot be used (%2)").arg(lockPath(), lock.why()));
      break;
    default:
      break;
  }
}

QString ProfileStore::defaultPath(const QString& registryKey, const QString& appName, QString* why) {
  QString config = absoluteEnv("XDG_CONFIG_HOME");
  if (config.isEmpty()) {
    QString home = absoluteEnv("HOME");
    if (home.isEmpty()) {
      // HOME unset or relative: the account's home directory still names
      // the right place.
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        home = QFile::decodeName(pw->pw_dir);
    }
    if (home.isEmpty()) {
      if (why) *why = QStringLiteral("there is no home directory (HOME is not set)");
      return {};
    }
    config = home + QStringLiteral("/.config");
  }
  const QString folder = registryKey.isEmpty() ? config : config + QLatin1Char('/') + registryKey;
  return folder + QLatin1Char('/') + appName + QStringLiteral(".ini");
}

ProfileStore::FileState ProfileStore::read(Values& out, QByteArray& text, QString& why, qint64& stamp) const {
  out.clear();
  text.clear();
  stamp = 0;
  const QByteArray native = QFile::encodeName(m_path);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) {
    // Missing (or under something that is not a folder): a first run.
    if (errno == ENOENT || errno == ENOTDIR) return FileState::missing;
    why = errnoText(errno);
    return FileState::unusable;
  }
  auto unusable = [&](QString reason) {
    why = std::move(reason);
    return FileState::unusable;
  };
  // Looked at before it is opened: opening a fifo or a device can block.
  if (!S_ISREG(st.st_mode)) return unusable(QStringLiteral("it is not a regular file"));
  if (st.st_size > kMaxFileBytes) return unusable(QStringLiteral("it is larger than %1 bytes").arg(kMaxFileBytes));
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return unusable(errnoText(errno));
  QByteArray bytes;
  int readError = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readError = errno;
      if (n <= 0 || bytes.size() > kMaxFileBytes) break;
      bytes.append(buffer, n);
    }
  } else {
    st.st_mode = 0;
  }
  ::close(fd);
  if (!S_ISREG(st.st_mode)) return unusable(QStringLiteral("it is not a regular file"));
  if (readError) return unusable(errnoText(readError));
  if (bytes.size() > kMaxFileBytes) return unusable(QStringLiteral("it is larger than %1 bytes").arg(kMaxFileBytes));
  // QSettings would read UTF-16 or another encoding as nothing, or as
  // something else, and write that back.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8(bytes);  // decoding is what sets hasError()
  if (bytes.contains('\0') || utf8.hasError()) return unusable(QStringLiteral("it is not UTF-8 text"));
  stamp = millisecondsOf(st.st_mtim);

  if (!parsed(m_path, out)) return unusable(QStringLiteral("it is damaged"));
  text = std::move(bytes);
  return FileState::read;
}

std::optional<QString> ProfileStore::value(const QString& section, const QString& entry) const {
  auto s = m_values.find(section);
  if (s == m_values.end()) return std::nullopt;
  auto e = s->second.find(entry);
  if (e == s->second.end()) return std::nullopt;
  return e->second;
}

bool ProfileStore::setValue(const QString& section, const QString& entry, const QString& value) {
  return update([section, entry, value](Values& v) { v[section][entry] = value; });
}

bool ProfileStore::removeValue(const QString& section, const QString& entry) {
  return update([section, entry](Values& v) {
    auto s = v.find(section);
    if (s == v.end()) return;
    s->second.erase(entry);
    if (s->second.empty()) v.erase(s);
  });
}

bool ProfileStore::removeSection(const QString& section) {
  return update([section](Values& v) { v.erase(section); });
}

bool ProfileStore::update(Change change) {
  if (m_path.isEmpty()) {
    reportOnce(m_writeReported, QStringLiteral("cannot save settings: %1").arg(m_why));
    change(m_values);
    return false;
  }
  change(m_values);  // this run sees it at once, written or not
  if (!m_fileUsable) return false;  // said once already
  m_pending.push_back(std::move(change));
  return commit(kLockTryMs) == Outcome::written;
}

ProfileStore::Outcome ProfileStore::commit(int tryMs) {
  if (m_pending.empty() || !m_fileUsable) return Outcome::written;
  auto failed = [&](const QString& what) {
    m_notWritten = what;
    reportOnce(m_writeReported, QStringLiteral("cannot save settings to %1: %2; the file is left as it was, and "
                                               "this run tries again until it ends")
                                    .arg(m_path, what));
    scheduleRetry();
    return Outcome::failed;
  };
  const QString dir = QFileInfo(m_path).absolutePath();
  if (int err = 0; !makeFolders(QFile::encodeName(dir), err))
    return failed(QStringLiteral("cannot create folder %1: %2").arg(dir, errnoText(err)));

  // A link stays a link: the file it names is replaced.
  const QString target = targetPath();
  ProfileLock lock(QFile::encodeName(lockPath()), QFile::encodeName(QFileInfo(target).absolutePath()));
  ProfileLock::Result got;
  for (const qint64 deadline = nowMs() + tryMs;;) {
    got = lock.tryLock(true);
    if (got != ProfileLock::Result::busy || nowMs() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  switch (got) {
    case ProfileLock::Result::held:
      break;
    case ProfileLock::Result::busy:
      m_notWritten = QStringLiteral("another copy of the program kept %1 locked").arg(lockPath());
      scheduleRetry();
      return Outcome::busy;
    case ProfileLock::Result::unusable:
      keepInMemoryOnly(QStringLiteral("its lock %1 cannot be used (%2)").arg(lockPath(), lock.why()));
      return Outcome::failed;
    case ProfileLock::Result::missing:
    case ProfileLock::Result::failed:
      return failed(lock.why());
  }

  // What the file holds now: another copy may have written since.
  Values now;
  QByteArray text;
  QString why;
  qint64 stamp = 0;
  if (read(now, text, why, stamp) == FileState::unusable) {
    keepInMemoryOnly(QStringLiteral("it can no longer be read (%1)").arg(why));
    return Outcome::failed;
  }
  Values after = now;
  for (const Change& change : m_pending) change(after);
  m_values = after;
  const Values wanted = storable(after);
  if (wanted != storable(now)) {
    auto readsBack = [&](const QString& save) {
      Values back;
      return parsed(save, back) && back == wanted;
    };
    if (!replaceProfileFile(QFile::encodeName(target), editedProfileText(text, now, after), stamp, lock, readsBack,
                            why))
      return failed(why);
  }
  m_pending.clear();
  m_notWritten.clear();
  m_retryMs = 0;
  if (m_retry) m_retry->stop();
  return Outcome::written;
}

bool ProfileStore::finish(int waitMs) {
  m_finishing = true;
  for (const qint64 deadline = nowMs() + waitMs; !m_pending.empty() && m_fileUsable;) {
    if (commit(kLockTryMs) != Outcome::busy || nowMs() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_finishing = false;
  if (m_retry) m_retry->stop();
  if (m_pending.empty()) return true;
  const auto lost = static_cast<qsizetype>(m_pending.size());
  m_pending.clear();
  // A failed write was said already, with its reason.
  reportOnce(m_writeReported, QStringLiteral("%1 settings change(s) could not be saved to %2: %3")
                                  .arg(lost)
                                  .arg(m_path, m_notWritten));
  return false;
}

void ProfileStore::scheduleRetry() {
  if (m_finishing) return;
  if (!m_retry) {
    // Only where an event loop runs: elsewhere (a worker thread, a tool
    // without one) the next change or finish() writes.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    m_retry = new QTimer(app);
    m_retry->setSingleShot(true);
    QObject::connect(m_retry.data(), &QTimer::timeout, [this] { commit(kLockTryMs); });
  }
  m_retryMs = m_retryMs == 0 ? kFirstRetryMs : std::min(m_retryMs * 2, kLastRetryMs);
  m_retry->start(m_retryMs);
}

QString ProfileStore::targetPath() const {
  const QFileInfo info(m_path);
  return info.isSymLink() ? info.symLinkTarget() : m_path;
}

void ProfileStore::keepInMemoryOnly(const QString& what) {
  m_fileUsable = false;
  m_pending.clear();
  reportOnce(m_writeReported, QStringLiteral("settings file %1: %2; this run keeps its settings in memory only and "
                                             "leaves the file as it is")
                                  .arg(m_path, what));
}

void ProfileStore::reportOnce(bool& reported, const QString& what) {
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "quorvane: %s\n", what.toLocal8Bit().constData());
}

}  // namespace afx_detail

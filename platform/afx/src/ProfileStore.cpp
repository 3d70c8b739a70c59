#include "ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NativePath.h"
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

// QSettings writes text as UTF-8, which cannot carry the lone surrogates
// that stand for bytes of a file name that are not UTF-8: such a value is
// stored as the bytes it stands for (QSettings' own byte-array form), and
// read back to the same text.
bool hasLoneSurrogate(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
      ++i;
    else if (s[i].isSurrogate())
      return true;
  }
  return false;
}

QVariant storedForm(const QString& value) {
  if (!hasLoneSurrogate(value)) return value;
  const std::string bytes = nativePath(CString(reinterpret_cast<LPCTSTR>(value.utf16()), static_cast<int>(value.size())));
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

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

}  // namespace

ProfileStore::ProfileStore(QString path, QString why) : m_path(std::move(path)), m_why(std::move(why)) {
  if (m_path.isEmpty()) return;
  removeStaleFiles();
  QString whyNot;
  qint64 stamp = 0;
  if (read(m_values, whyNot, stamp) == FileState::unusable) {
    m_fileUsable = false;
    m_values.clear();
    reportOnce(m_readReported, QStringLiteral("settings file %1 cannot be read (%2); this run keeps its settings "
                                              "in memory only and leaves the file as it is")
                                   .arg(m_path, whyNot));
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

ProfileStore::FileState ProfileStore::read(Values& out, QString& why, qint64& stamp) const {
  out.clear();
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

  QSettings file(m_path, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return unusable(QStringLiteral("it is damaged"));
  for (const QString& group : file.childGroups()) {
    if (group.isEmpty()) continue;
    file.beginGroup(group);
    Section section;
    for (const QString& key : file.childKeys())
      if (!key.isEmpty()) section[key] = textOf(file.value(key));
    file.endGroup();
    if (!section.empty()) out[group] = std::move(section);
  }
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
  return update([&](Values& v) { v[section][entry] = value; });
}

bool ProfileStore::removeValue(const QString& section, const QString& entry) {
  return update([&](Values& v) {
    auto s = v.find(section);
    if (s == v.end()) return;
    s->second.erase(entry);
    if (s->second.empty()) v.erase(s);
  });
}

bool ProfileStore::removeSection(const QString& section) {
  return update([&](Values& v) { v.erase(section); });
}

bool ProfileStore::update(const std::function<void(Values&)>& change) {
  auto inMemoryOnly = [&] {
    change(m_values);
    return false;
  };
  if (m_path.isEmpty()) {
    reportOnce(m_writeReported, QStringLiteral("cannot save settings: %1").arg(m_why));
    return inMemoryOnly();
  }
  if (!m_fileUsable) return inMemoryOnly();  // said once already
  const QString dir = QFileInfo(m_path).absolutePath();
  if (!QDir().mkpath(dir)) {
    reportOnce(m_writeReported, QStringLiteral("cannot save settings: cannot create folder %1").arg(dir));
    return inMemoryOnly();
  }
  QLockFile lock(lockPath());
  if (!lock.tryLock(kLockWaitMs)) {
    reportOnce(m_writeReported,
               lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("cannot save settings to %1: another copy of the program keeps %2 locked")
                         .arg(m_path, lockPath())
                   : QStringLiteral("cannot save settings to %1: cannot create %2").arg(m_path, lockPath()));
    return inMemoryOnly();
  }
  // What the file holds now: another copy may have written since.
  Values now;
  QString why;
  qint64 stamp = 0;
  if (read(now, why, stamp) == FileState::unusable) {
    m_fileUsable = false;
    reportOnce(m_writeReported, QStringLiteral("settings file %1 can no longer be read (%2); this run keeps its "
                                               "settings in memory only and leaves the file as it is")
                                    .arg(m_path, why));
    return inMemoryOnly();
  }
  Values after = now;
  change(after);
  m_values = after;
  if (after == now) return true;
  return write(now, after, stamp);
}

bool ProfileStore::write(const Values& before, const Values& after, qint64 stamp) {
  {
    // Only what changed is handed to QSettings; it writes the whole file
    // again with everything else it holds, under its own lock, through a
    // save file that replaces the link's target in one rename.
    QSettings file(m_path, QSettings::IniFormat);
    for (const auto& [name, entries] : before)
      if (!after.count(name)) file.remove(name);
    for (const auto& [name, entries] : after) {
      if (name.isEmpty()) continue;
      auto old = before.find(name);
      file.beginGroup(name);
      if (old != before.end())
        for (const auto& [entry, value] : old->second)
          if (!entries.count(entry)) file.remove(entry);
      for (const auto& [entry, value] : entries) {
        if (entry.isEmpty()) continue;
        if (old == before.end() || !old->second.count(entry) || old->second.at(entry) != value)
          file.setValue(entry, storedForm(value));
      }
      file.endGroup();
    }
    file.sync();
    if (file.status() != QSettings::NoError) {
      reportOnce(m_writeReported, QStringLiteral("cannot save settings to %1: writing it failed").arg(m_path));
      return false;
    }
  }
  // QSettings takes a file of the same size and modification time (to the
  // millisecond) as one it has read already. Each version this store
  // writes is therefore given a later time than the one it replaces, so
  // that no copy can mistake it for what it read before.
  const QByteArray native = QFile::encodeName(m_path);
  struct stat st {};
  if (::stat(native.constData(), &st) == 0 && millisecondsOf(st.st_mtim) <= stamp) {
    const qint64 later = stamp + 1;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(later / 1000), static_cast<long>(later % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, native.constData(), times, 0);
  }
  return true;
}

void ProfileStore::removeStaleFiles() {
  const QFileInfo info(m_path);
  const QDir dir = info.absoluteDir();
  if (!dir.exists()) return;
  // Every write of ours happens under our lock, so a temporary file of ours
  // can only be left by a copy that died holding it, and that copy's lock
  // is left too. Its time bounds when such a file was made: a file of the
  // same form made well before or after (a user's "Quorvane.ini.backup")
  // is not ours and stays. Without a lock left behind nothing is removed.
  struct stat lockStat {};
  const bool writerDied = ::lstat(QFile::encodeName(lockPath()).constData(), &lockStat) == 0;
  // Under the lock no copy is writing, so no temporary file is anyone's.
  QLockFile lock(lockPath());
  if (!lock.tryLock(kLockWaitMs)) return;
  // A start killed in turn takes the lock over, and so moves its time
  // later than the files the first copy left: allow for a run of such
  // starts, and for a write that took a while.
  constexpr time_t kBefore = 120, kAfter = 10;
  auto madeByTheDeadWriter = [&](const struct stat& st) {
    return writerDied && st.st_mtim.tv_sec >= lockStat.st_mtim.tv_sec - kBefore &&
           st.st_mtim.tv_sec <= lockStat.st_mtim.tv_sec + kAfter;
  };
  // The names QSettings' save file and lock give: the file's name, then one
  // or more dots with six letters or digits, perhaps ".lock"; and the
  // file's own ".lock". A lock is taken over (so removed) only when its
  // holder has died.
  const QRegularExpression stale(QStringLiteral("^%1(\\.[A-Za-z0-9]{6})*(\\.lock)?$").arg(QRegularExpression::escape(info.fileName())));
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name == info.fileName() || !stale.match(name).hasMatch()) continue;
    const QString full = dir.filePath(name);
    if (name.endsWith(QStringLiteral(".lock"))) {
      QLockFile other(full);  // QLockFile names the lock file itself
      if (other.tryLock(0)) other.unlock();
      continue;
    }
    struct stat st {};
    const QByteArray native = QFile::encodeName(full);
    if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
        madeByTheDeadWriter(st))
      ::unlink(native.constData());
  }
}

void ProfileStore::reportOnce(bool& reported, const QString& what) {
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "quorvane: %s\n", what.toLocal8Bit().constData());
}

}  // namespace afx_detail

#include "ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "systemerror.h"

namespace afx_detail {

namespace {

QString errnoText(int err) { return QString::fromStdString(QvSystemErrorText(err)); }

QString absoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  return QFile::decodeName(v);
}

}  // namespace

ProfileStore::ProfileStore(QString path, QString why) : m_path(std::move(path)), m_why(std::move(why)) { load(); }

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

void ProfileStore::load() {
  if (m_path.isEmpty()) return;
  const QByteArray native = QFile::encodeName(m_path);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) {
    // Missing (or under something that is not a folder): a first run.
    if (errno != ENOENT && errno != ENOTDIR)
      reportOnce(m_readReported, QStringLiteral("cannot read settings file %1: %2").arg(m_path, errnoText(errno)));
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    reportOnce(m_readReported, QStringLiteral("settings file %1 is not a regular file; using defaults").arg(m_path));
    return;
  }
  if (st.st_size > kMaxFileBytes) {
    reportOnce(m_readReported, QStringLiteral("settings file %1 is larger than %2 bytes; ignoring it").arg(m_path).arg(kMaxFileBytes));
    return;
  }
  if (::access(native.constData(), R_OK) != 0) {
    reportOnce(m_readReported, QStringLiteral("cannot read settings file %1: %2").arg(m_path, errnoText(errno)));
    return;
  }

  QSettings file(m_path, QSettings::IniFormat);
  if (file.status() == QSettings::FormatError)
    reportOnce(m_readReported, QStringLiteral("settings file %1 is damaged; keeping what could be read").arg(m_path));
  for (const QString& group : file.childGroups()) {
    if (group.isEmpty()) continue;  // left by damage; no section has no name
    file.beginGroup(group);
    auto& section = m_values[group];
    for (const QString& key : file.childKeys()) {
      if (key.isEmpty()) continue;
      const QVariant v = file.value(key);
      // A hand-edited value with commas reads as a list; keep its text.
      section[key] = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
    }
    file.endGroup();
  }
}

std::optional<QString> ProfileStore::value(const QString& section, const QString& entry) const {
  auto s = m_values.find(section);
  if (s == m_values.end()) return std::nullopt;
  auto e = s->second.find(entry);
  if (e == s->second.end()) return std::nullopt;
  return e->second;
}

bool ProfileStore::setValue(const QString& section, const QString& entry, const QString& value) {
  m_values[section][entry] = value;
  return save();
}

bool ProfileStore::removeValue(const QString& section, const QString& entry) {
  auto s = m_values.find(section);
  if (s != m_values.end()) {
    s->second.erase(entry);
    if (s->second.empty()) m_values.erase(s);
  }
  return save();
}

bool ProfileStore::removeSection(const QString& section) {
  m_values.erase(section);
  return save();
}

bool ProfileStore::save() {
  if (m_path.isEmpty()) {
    reportOnce(m_writeReported, QStringLiteral("cannot save settings: %1").arg(m_why));
    return false;
  }
  const QFileInfo info(m_path);
  const QString dir = info.absolutePath();
  if (!QDir().mkpath(dir)) {
    reportOnce(m_writeReported, QStringLiteral("cannot save settings: cannot create folder %1").arg(dir));
    return false;
  }

  // The whole file goes to a fresh name in the same folder, then replaces
  // the old one in a single rename.
  QTemporaryFile temp(m_path + QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    // Qt's own error text would be in the user's language.
    reportOnce(m_writeReported, QStringLiteral("cannot save settings to %1: %2").arg(m_path, errnoText(errno)));
    return false;
  }
  temp.close();
  {
    QSettings out(temp.fileName(), QSettings::IniFormat);
    for (const auto& [section, entries] : m_values) {
      out.beginGroup(section);
      for (const auto& [entry, value] : entries) out.setValue(entry, value);
      out.endGroup();
    }
    out.sync();
    if (out.status() != QSettings::NoError) {
      reportOnce(m_writeReported, QStringLiteral("cannot save settings to %1: writing %2 failed").arg(m_path, temp.fileName()));
      return false;
    }
  }
  if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0) {
    reportOnce(m_writeReported, QStringLiteral("cannot save settings to %1: %2").arg(m_path, errnoText(errno)));
    return false;
  }
  temp.setAutoRemove(false);
  return true;
}

void ProfileStore::reportOnce(bool& reported, const QString& what) {
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "quorvane: %s\n", what.toLocal8Bit().constData());
}

}  // namespace afx_detail

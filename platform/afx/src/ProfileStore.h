// The per-user settings file behind CWinApp's profile calls: an INI file in
// QSettings' format, shared by every copy of the program the user runs.
//
// The file never stops the program, and the program never destroys what
// is in it:
// - A missing file reads as empty and is created by the first change.
// - A file that cannot be read as ours (not a regular file, unreadable,
//   larger than kMaxFileBytes, not UTF-8 text, or damaged) is left exactly
//   as it is: this run keeps its settings in memory only, and says so once
//   on stderr. The user's file may be from another version of the program,
//   a half-finished edit or a mount that is briefly away; renaming it aside
//   would break a link or dotfile manager's hold on it and silently start
//   from nothing on the next run.
// - Every change is one transaction under a lock that all copies take:
//   the file is read again, the change is applied to what it holds now (so
//   other copies' changes and every other group and key survive), and the
//   result is written once through QSettings (lock and atomic replace),
//   only when it differs. A symbolic link stays a link to the file it
//   names, and that file keeps its mode.
// - Temporary and lock files that a killed copy left behind (of the names
//   QSettings and this store use) are removed at the next start, under
//   the lock, so that no writer can still own them.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace afx_detail {

class ProfileStore {
 public:
  // Settings files stay far below this; anything larger is not ours.
  static constexpr qint64 kMaxFileBytes = 1 << 20;
  // How long a change waits for another copy that holds the lock.
  static constexpr int kLockWaitMs = 3000;

  using Section = std::map<QString, QString>;  // entry -> value
  using Values = std::map<QString, Section>;   // section -> entries

  // An empty path gives a store that only keeps values in memory; the first
  // write reports `why` (the reason there is no file).
  explicit ProfileStore(QString path, QString why = {});

  const QString& path() const { return m_path; }

  // The value as last read or written by this store.
  std::optional<QString> value(const QString& section, const QString& entry) const;
  // Each returns whether the change reached the file.
  bool setValue(const QString& section, const QString& entry, const QString& value);
  bool removeValue(const QString& section, const QString& entry);
  bool removeSection(const QString& section);
  // Applies `change` to the settings as the file holds them now, and writes
  // the result if it differs: one read and at most one write, under the lock.
  bool update(const std::function<void(Values&)>& change);

  // Where the settings of `appName` under `registryKey` live:
  // <XDG config>/<registry key>/<app name>.ini (without a key,
  // <XDG config>/<app name>.ini). XDG_CONFIG_HOME when it is
  // an absolute path, else ~/.config; empty (and `why` set) when there is no
  // home to put it in.
  static QString defaultPath(const QString& registryKey, const QString& appName, QString* why);

 private:
  enum class FileState { read, missing, unusable };
  // Reads the file into `out`; `why` says what is wrong with an unusable
  // one, `stamp` is its modification time in milliseconds (0 when missing).
  FileState read(Values& out, QString& why, qint64& stamp) const;
  bool write(const Values& before, const Values& after, qint64 stamp);
  void removeStaleFiles();
  QString lockPath() const { return m_path + QStringLiteral(".write-lock"); }
  // One line on stderr, at most once for reading and once for writing.
  static void reportOnce(bool& reported, const QString& what);

  QString m_path;
  QString m_why;
  Values m_values;
  // False once the file could not be read as ours: it is never written.
  bool m_fileUsable = true;
  bool m_readReported = false;
  bool m_writeReported = false;
};

}  // namespace afx_detail

// The per-user settings file behind CWinApp's profile calls: an INI file
// read once, kept in memory, and written back whole on every change.
//
// The file never stops the program. One that is missing, damaged, not a
// regular file, unreadable or larger than kMaxFileBytes reads as empty; a
// write that fails leaves the values in memory and is reported on stderr
// once per store. Each write goes to a temporary file beside the target
// that is renamed over it, so a reader (another copy of the program) sees
// the old file or the new one, never a mixture: the last writer wins.
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>

namespace afx_detail {

class ProfileStore {
 public:
  // Settings files stay far below this; anything larger is not ours.
  static constexpr qint64 kMaxFileBytes = 1 << 20;

  // An empty path gives a store that only keeps values in memory; the first
  // write reports `why` (the reason there is no file).
  explicit ProfileStore(QString path, QString why = {});

  const QString& path() const { return m_path; }

  std::optional<QString> value(const QString& section, const QString& entry) const;
  // Each returns whether the change reached the file.
  bool setValue(const QString& section, const QString& entry, const QString& value);
  bool removeValue(const QString& section, const QString& entry);
  bool removeSection(const QString& section);

  // Where the settings of `appName` under `registryKey` live:
  // <XDG config>/<registry key>/<app name>.ini (without a key,
  // <XDG config>/<app name>.ini). XDG_CONFIG_HOME when it is
  // an absolute path, else ~/.config; empty (and `why` set) when there is no
  // home to put it in.
  static QString defaultPath(const QString& registryKey, const QString& appName, QString* why);

 private:
  void load();
  bool save();
  // One line on stderr, at most once for reading and once for writing.
  static void reportOnce(bool& reported, const QString& what);

  QString m_path;
  QString m_why;
  // section -> entry -> value
  std::map<QString, std::map<QString, QString>> m_values;
  bool m_readReported = false;
  bool m_writeReported = false;
};

}  // namespace afx_detail

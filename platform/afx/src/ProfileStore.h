// The per-user settings file behind CWinApp's profile calls: an INI file in
// QSettings' format, shared by every copy of the program the user runs.
//
// The file never stops the program, and the program never destroys what
// is in it:
// - A missing file reads as empty and is created by the first change.
// - A file that cannot be read as ours (not a regular file, unreadable,
//   larger than kMaxFileBytes, not UTF-8 text, or damaged), or a write lock
//   that is not one (a folder, unreadable, another program's file), is left
//   exactly as it is: this run keeps its settings in memory only, and says
//   so once on stderr. The user's file may be from another version of the
//   program, a half-finished edit or a mount that is briefly away; renaming
//   it aside would break a link or dotfile manager's hold on it and
//   silently start from nothing on the next run.
// - Every change is one transaction under the lock that all copies take
//   (ProfileLock): the file is read again, the change is applied to what it
//   holds now (so other copies' changes and every other group and key
//   survive), and the result is written once, only when it differs. Only
//   the lines of the keys that change are rewritten; comments and lines the
//   program does not read stay (ProfileText). The file is replaced only
//   when all of the new contents reached the disk (ProfileSaveFile). A
//   symbolic link stays a link to the file it names, and that file keeps
//   its mode.
// - No change is dropped. One that cannot be written now (another copy
//   holds the lock, the disk is full) is kept in memory, in the order made,
//   and applied with the next change, by a retry a moment later, or at the
//   end of the run, which waits a little for the lock. A failed write is
//   said once on stderr with the system's reason; changes that still cannot
//   be written at the end are said too.
// - The user-interface thread never waits for the lock: a change tries it
//   for a few milliseconds at most.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "ProfileText.h"

namespace afx_detail {

class ProfileStore {
 public:
  // Settings files stay far below this; anything larger is not ours.
  static constexpr qint64 kMaxFileBytes = 1 << 20;
  // How long a change tries the lock before it leaves the write for later.
  static constexpr int kLockTryMs = 20;
  // How long the end of the run waits for another copy that holds the lock.
  static constexpr int kFinishWaitMs = 5000;

  using Section = ProfileSection;
  using Values = ProfileValues;
  // A change must own what it uses: it may run again after the call.
  using Change = std::function<void(Values&)>;

  // An empty path gives a store that only keeps values in memory; the first
  // write reports `why` (the reason there is no file).
  explicit ProfileStore(QString path, QString why = {});
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  const QString& path() const { return m_path; }

  // The value as last read, with this run's changes.
  std::optional<QString> value(const QString& section, const QString& entry) const;
  // Each returns whether the change (and every one kept before it) is in
  // the file now; a change that is not is kept and written later.
  bool setValue(const QString& section, const QString& entry, const QString& value);
  bool removeValue(const QString& section, const QString& entry);
  bool removeSection(const QString& section);
  // Applies `change` to the settings as the file holds them now, and writes
  // the result if it differs: one read and at most one write, under the lock.
  bool update(Change change);

  // Changes kept for a later write.
  std::size_t pendingChanges() const { return m_pending.size(); }
  // Writes the changes kept, waiting up to `waitMs` for another copy that
  // holds the lock; for the end of the run. Changes that cannot be written
  // are said on stderr and given up. Returns whether none was lost.
  bool finish(int waitMs = kFinishWaitMs);

  // Where the settings of `appName` under `registryKey` live:
  // <XDG config>/<registry key>/<app name>.ini (without a key,
  // <XDG config>/<app name>.ini). XDG_CONFIG_HOME when it is
  // an absolute path, else ~/.config; empty (and `why` set) when there is no
  // home to put it in.
  static QString defaultPath(const QString& registryKey, const QString& appName, QString* why);

 private:
  enum class FileState { read, missing, unusable };
  enum class Outcome { written, busy, failed };
  // Reads the file into `out` and its bytes into `text`; `why` says what is
  // wrong with an unusable one, `stamp` is its modification time in
  // milliseconds (0 when missing).
  FileState read(Values& out, QByteArray& text, QString& why, qint64& stamp) const;
  // One try at writing the changes kept, with the lock tried for `tryMs`.
  Outcome commit(int tryMs);
  void scheduleRetry();
  void keepInMemoryOnly(const QString& what);
  void cleanUpAfterAKilledCopy();
  // The file a write replaces: the settings file, or the file its link names.
  QString targetPath() const;
  QString lockPath() const { return m_path + QStringLiteral(".write-lock"); }
  // One line on stderr, at most once for reading and once for writing.
  static void reportOnce(bool& reported, const QString& what);

  QString m_path;
  QString m_why;
  Values m_values;
  std::vector<Change> m_pending;
  // Why the last write did not happen, for the end of the run.
  QString m_notWritten;
  // Belongs to the application object (so it goes with the event loop).
  QPointer<QTimer> m_retry;
  int m_retryMs = 0;
  bool m_finishing = false;
  // False once the file or its lock could not be used: it is never written.
  bool m_fileUsable = true;
  bool m_readReported = false;
  bool m_writeReported = false;
};

}  // namespace afx_detail

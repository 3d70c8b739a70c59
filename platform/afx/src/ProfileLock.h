// The lock that every copy of the program takes around a change of the
// settings file: an advisory lock (flock) on "<settings file>.write-lock",
// an empty file. The system lets go of it when its holder ends in any way,
// so a copy killed while it wrote never keeps the others out.
//
// A save file made under the lock carries the lock file's identity (its
// device and inode numbers) in its name, after a marker no user types. A
// lock file left by a killed holder is the same file until the next holder
// removes it, so that holder knows exactly which save files the killed one
// made, and removes those and nothing else: no other file is ever removed,
// whatever its name or age. The holder removes the lock file when it lets
// go. The lock takes no block on the disk, so it never competes with the
// settings for the last bit of room.
#pragma once

#include <QByteArray>
#include <QString>

namespace afx_detail {

class ProfileLock {
 public:
  enum class Result {
    held,      // this object holds it
    busy,      // another copy holds it
    missing,   // there is no lock file (and none was to be made)
    unusable,  // something that is not a lock of ours is in its place
    failed,    // the lock file cannot be made (folder not writable, full)
  };

  // `saveFolder`: where the save files are made (the folder of the file
  // the settings file's link names, if it is one).
  ProfileLock(QByteArray path, QByteArray saveFolder);
  ~ProfileLock() { unlock(); }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  // One try that never waits for another copy. With `create`, a missing
  // lock file is made. Taking a lock that a killed copy left removes the
  // save files it made.
  Result tryLock(bool create);
  // What is wrong, after unusable or failed.
  const QString& why() const { return m_why; }

  // Holding the lock: a new name for a save file of `targetName` in the save
  // folder, which fits the folder's longest name.
  QByteArray newSaveFile(const QByteArray& targetName);
  // Lets go, and removes the lock file unless a save file made under it is
  // still there (its removal failed): the next holder then removes both.
  void unlock();

 private:
  QByteArray marker() const;
  void removeSaveFiles() const;

  QByteArray m_path;
  QByteArray m_saveFolder;
  QByteArray m_saveFile;
  QString m_why;
  int m_fd = -1;
  quint64 m_device = 0, m_inode = 0;
};

}  // namespace afx_detail

// Replacing the settings file with new contents, all or nothing: the
// contents go into a save file beside it, which is renamed over it only
// when every byte was written and flushed and the file reads back as what
// was meant. Every call is checked; a full disk, a read-only or vanished
// folder or a quota leave the old file whole, and the system's reason is
// returned.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace afx_detail {

class ProfileLock;

// Puts `bytes` in place of `target` (a regular file or none; a link is
// resolved by the caller), under `lock`, which names the save file. The new file keeps the old one's mode (and owner, where the
// system allows), and its modification time is later than `laterThanMs`.
// `readsBack` is asked about the save file before the rename. On failure
// `why` says which step failed and the system's reason.
bool replaceProfileFile(const QByteArray& target, const QByteArray& bytes, qint64 laterThanMs, ProfileLock& lock,
                        const std::function<bool(const QString& savePath)>& readsBack, QString& why);

}  // namespace afx_detail

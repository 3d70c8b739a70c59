// The text of the settings file, in QSettings' INI format, changed the way
// a person edits it: only the lines of the keys that change are touched.
// Comments, blank lines, lines QSettings does not read as keys, and every
// other group and key stay byte for byte, in their places.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace afx_detail {

using ProfileSection = std::map<QString, QString>;         // entry -> value
using ProfileValues = std::map<QString, ProfileSection>;  // section -> entries

// Whether a section or entry name can be stored as one: not empty, and
// without '/', which QSettings takes as a step into a nested group.
bool isStorableName(const QString& name);

// `text` (the file as it is, read as `before`) with the changes that lead
// to `after`: entries whose value differs are rewritten in place (the last
// line of a key, which is the one QSettings reads), entries gone are
// removed with every line of their key, sections gone with every key under
// them, and new entries are added to the last block of their section or,
// for a new section, at the end. Names that cannot be stored are left out.
QByteArray editedProfileText(const QByteArray& text, const ProfileValues& before, const ProfileValues& after);

// One value as QSettings writes it: escaped, quoted where it must be, and a
// text that stands for bytes of a file name that are not UTF-8 (lone
// surrogates) as the bytes themselves.
QByteArray profileValueText(const QString& value);
// A group or key name as QSettings writes it.
QByteArray profileKeyText(const QString& name);

}  // namespace afx_detail

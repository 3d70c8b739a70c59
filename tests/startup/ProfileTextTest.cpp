// The settings file's text as the store changes it: values and names in
// the form QSettings writes them, and edits that touch only the lines of
// the keys that change.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "ProfileText.h"

namespace {

using afx_detail::ProfileValues;

// Returns an empty array when the file cannot be opened, so a failed write in the helpers below
// shows up as a mismatched line rather than a crash.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The line QSettings writes for key "k" of group "S" holding `value`.
QByteArray qsettingsLine(const QVariant& value, const QString& key = QStringLiteral("k")) {
  // Counts calls so each file written here gets a distinct name.
  static int n = 0;
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/w%1.ini").arg(++n);
  {
    // The QSettings object lives in its own block so that its destructor writes the file to disk
    // before fileBytes reads it.
    QSettings w(path, QSettings::IniFormat);
    w.setValue(QStringLiteral("S/") + key, value);
  }
  const QByteArray text = fileBytes(path);
  // The file opens with the group header line, so the key's line is the second one: start is just
  // past the first newline, and mid runs to the next one. For "[S]\nk=1\n", start is 4, the next
  // newline is at 7, and the result is "k=1".
  const qsizetype start = text.indexOf('\n') + 1;
  return text.mid(start, text.indexOf('\n', start) - start);
}

// QSettings' own reading of a text: every group with its direct keys.
ProfileValues readBack(const QByteArray& text) {
  static int n = 0;
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/r%1.ini").arg(++n);
  {
    QFile f(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Closing the QFile at the end of this block flushes the text before QSettings opens the same
    // path.
    f.write(text);
  }
  QSettings file(path, QSettings::IniFormat);
  EXPECT_EQ(file.status(), QSettings::NoError);
  ProfileValues out;
  for (const QString& group : file.childGroups()) {
    file.beginGroup(group);
    for (const QString& key : file.childKeys()) {
      const QVariant v = file.value(key);
      // QSettings splits an unquoted value at commas into a string list; rejoining it with ", "
      // lets it compare as one string with the values the edit is given.
      out[group][key] = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
    }
    file.endGroup();
  }
  return out;
}

// Each value is checked against the line QSettings itself writes, so profileValueText must match
// QSettings' escaping for control characters, a leading @, an embedded NUL and the empty string.
TEST(ProfileText, ValuesAndNamesAreWrittenAsQSettingsWritesThem) {
  const QString values[] = {
      QStringLiteral("/home/user/그림/장면.qv"),
      QStringLiteral("  leading and trailing spaces  "),
      QStringLiteral("a;b,c=d"),
      QStringLiteral("\"quoted\" \\ back\\slash"),
      QStringLiteral("@at the start"),
      QStringLiteral("@ByteArray(not bytes)"),
      QString::fromUtf16(u"tab\tnew\nline\rbell\a\b\f\v\x01" u"1\x1f" u"f\x7f"),
      QString::fromUtf16(u"nul\0" u"7 end", 9),
      QString::fromUtf16(u"astral \U0001F600 and U+0080 \x80"),
      QString(),
  };
  for (const QString& v : values)
    EXPECT_EQ(QByteArray("k=") + afx_detail::profileValueText(v), qsettingsLine(v)) << v.toStdString();
  // A name's bytes that are not UTF-8 (lone surrogates) go as those bytes.
  const QString bytesName = QString::fromUtf16(u"/tmp/\xDCC7\x0471\xDCDB-\xDCFF" u"1.txt");
  EXPECT_EQ(QByteArray("k=") + afx_detail::profileValueText(bytesName),
            qsettingsLine(QByteArray("/tmp/\xc7\xd1\xb1\xdb-\xff" "1.txt")));

  const QString names[] = {QStringLiteral("File1"), QStringLiteral("Recent File List"), QStringLiteral("a.b-c_d"),
                           QStringLiteral("설정"), QStringLiteral("x=y;z%"), QStringLiteral("é\x7f")};
  // Key names are checked the same way with the value 1, so only the encoding of the name differs
  // between the two lines.
  for (const QString& name : names)
    EXPECT_EQ(afx_detail::profileKeyText(name) + "=1", qsettingsLine(1, name)) << name.toStdString();
}

// One table row: the starting text, the change applied to QSettings' reading of it, and the exact
// text the edit must produce.
struct Edit {
  const char* name;
  QByteArray text;
  std::function<void(ProfileValues&)> change;
  QByteArray expected;
};

// Lets gtest print a failing row by its name instead of a raw byte dump.
void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class ProfileTextEdit : public testing::TestWithParam<Edit> {};

// The text QSettings reads as `before`; the edit must read as `after` and
// be exactly the expected text.
TEST_P(ProfileTextEdit, TouchesOnlyTheLinesOfTheKeysThatChange) {
  const Edit& e = GetParam();
  // The values before the change come from QSettings' own parse, so the edit starts from the same
  // keys and values that QSettings finds in the text.
  const ProfileValues before = readBack(e.text);
  ProfileValues after = before;
  e.change(after);
  const QByteArray edited = afx_detail::editedProfileText(e.text, before, after);
  EXPECT_EQ(edited.toStdString(), e.expected.toStdString());
  // The second check requires the produced text to parse back to the intended values, not only to
  // match the expected bytes.
  EXPECT_EQ(readBack(edited), after);
}

// Shared starting text with comments, blank lines, a line that is not a key and a comment after a
// value. Each edit must keep these unless its row's expected text drops them.
const QByteArray kHandEdited =
    "; written by hand\n"
    "\n"
    "[Recent File List]\n"
    "# pinned\n"
    "File1=/old ; the first\n"
    "not a key at all\n"
    "File2=/b\n"
    "\n"
    "[Other]\n"
    "kept=1\n";

// The last argument names each instance after its row, so failures and test filters use names such
// as ChangedValue.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileTextEdit,
    testing::Values(
        Edit{"ChangedValue", kHandEdited, [](ProfileValues& v) { v["Recent File List"]["File1"] = "/new"; },
             "; written by hand\n\n[Recent File List]\n# pinned\nFile1=/new ; the first\nnot a key at all\n"
             "File2=/b\n\n[Other]\nkept=1\n"},
        Edit{"RemovedKey", kHandEdited, [](ProfileValues& v) { v["Recent File List"].erase("File2"); },
             "; written by hand\n\n[Recent File List]\n# pinned\nFile1=/old ; the first\nnot a key at all\n"
             "\n[Other]\nkept=1\n"},
        Edit{"AddedKeyJoinsItsGroup", kHandEdited, [](ProfileValues& v) { v["Recent File List"]["File3"] = "/c d"; },
             "; written by hand\n\n[Recent File List]\n# pinned\nFile1=/old ; the first\nnot a key at all\n"
             "File2=/b\nFile3=/c d\n\n[Other]\nkept=1\n"},
        Edit{"NewGroupAtTheEnd", kHandEdited, [](ProfileValues& v) { v["설정"]["항목"] = "값"; },
             kHandEdited + "\n[%UC124%UC815]\n%UD56D%UBAA9=\xea\xb0\x92\n"},
        Edit{"RemovedGroupLeavesItsComments", kHandEdited, [](ProfileValues& v) { v.erase("Recent File List"); },
             "; written by hand\n\n# pinned\n; the first\nnot a key at all\n\n[Other]\nkept=1\n"},
        Edit{"TheLastOfTwoLinesOfAKeyChanges", "[S]\nk=1\n[T]\nx=1\n[S]\nk=2\n",
             [](ProfileValues& v) { v["S"]["k"] = "3"; }, "[S]\nk=1\n[T]\nx=1\n[S]\nk=3\n"},
        Edit{"EveryLineOfARemovedKeyGoes", "[S]\nk=1\nj=0\n[S]\nk=2\n", [](ProfileValues& v) { v["S"].erase("k"); },
             "[S]\nj=0\n"},
        Edit{"GroupSpelledAnotherWay", "[Recent File List]\nFile1=/a\n",
             [](ProfileValues& v) { v["Recent File List"]["File2"] = "/b"; },
             "[Recent File List]\nFile1=/a\nFile2=/b\n"},
        Edit{"WindowsLineEnds", "[S]\r\nk=1\r\n", [](ProfileValues& v) { v["S"]["j"] = "2"; v["T"]["x"] = "3"; },
             "[S]\r\nk=1\r\nj=2\r\n\r\n[T]\r\nx=3\r\n"},
        Edit{"NoLineBreakAtTheEnd", "[S]\nk=1", [](ProfileValues& v) { v["S"]["j"] = "2"; }, "[S]\nk=1\nj=2\n"},
        Edit{"ValueOverSeveralLines", "[S]\nk=\"one\ntwo\" ; c\nn=one\\\ntwo\nj=1\n",
             [](ProfileValues& v) { v["S"]["k"] = "a"; v["S"]["n"] = "b"; }, "[S]\nk=a ; c\nn=b\nj=1\n"},
        Edit{"IndentedKeyRemoved", "[S]\n  k = 1  \n  j = 2\n", [](ProfileValues& v) { v["S"].erase("k"); },
             "[S]\n  j = 2\n"},
        Edit{"FirstWrite", "", [](ProfileValues& v) { v["Recent File List"]["File1"] = "/a"; v["S"]["k"] = "@x"; },
             "[Recent%20File%20List]\nFile1=/a\n\n[S]\nk=@@x\n"}),
    [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

}  // namespace

#include "ProfileText.h"

#include <algorithm>
#include <vector>

#include "NativePath.h"

namespace afx_detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAsciiLetterOrDigit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One line as QSettings reads it: a group header or a key. A line may run
// over several lines of the file (a quoted value, a backslash before the
// line break); comments and lines without '=' are not lines here.
struct IniLine {
  bool header = false;
  qsizetype start = 0, end = 0;  // [start, end): the line, without a trailing comment
  qsizetype equals = -1;         // a key's '='
  QString group;                 // a header's group, decoded ("" for General)
  QString fullKey;               // a key's group and name, "group/name"
};

// A group or key name as QSettings decodes it: "\" is "/", %XX and %UXXXX
// are characters, anything else stands for itself.
QString unescapedKey(const QByteArray& raw) {
  const QString text = QString::fromUtf8(raw);
  QString out;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
      ++i;
      continue;
    }
    if (c != QLatin1Char('%') || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const bool wide = text[i + 1] == QLatin1Char('U');
    const qsizetype first = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
    bool ok = first + digits <= text.size();
    for (qsizetype d = first; ok && d < first + digits; ++d) ok = isHexDigit(text[d].unicode());
    if (!ok) {
      out += c;
      ++i;
      continue;
    }
    out += QChar(static_cast<char16_t>(text.mid(first, digits).toUShort(nullptr, 16)));
    i = first + digits;
  }
  return out;
}

std::vector<IniLine> parseLines(const QByteArray& t) {
  std::vector<IniLine> lines;
  QString group;
  const qsizetype n = t.size();
  qsizetype pos = t.startsWith("\xef\xbb\xbf") ? 3 : 0;
  while (pos < n) {
    while (pos < n && isSpace(t[pos])) ++pos;
    if (pos >= n) break;
    if (t[pos] == ';') {  // a comment, to the end of the line
      while (pos < n && t[pos] != '\n' && t[pos] != '\r') ++pos;
      continue;
    }
    const qsizetype start = pos;
    qsizetype equals = -1;
    bool quoted = false;
    for (; pos < n; ++pos) {
      const char c = t[pos];
      if (c == '=') {
        if (!quoted && equals < 0) equals = pos;
      } else if (c == '\n' || c == '\r') {
        if (!quoted) break;
      } else if (c == '\\') {
        if (pos + 1 < n) {
          const char next = t[++pos];
          if (pos + 1 < n && ((next == '\n' && t[pos + 1] == '\r') || (next == '\r' && t[pos + 1] == '\n'))) ++pos;
        }
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ';' && !quoted) {
        break;
      }
    }
    IniLine line;
    line.start = start;
    line.end = pos;
    if (t[start] == '[') {
      const qsizetype close = t.indexOf(']', start);
      const QByteArray name =
          t.mid(start + 1, (close < 0 || close >= pos ? pos : close) - start - 1).trimmed();
      if (name.compare("general", Qt::CaseInsensitive) == 0)
        group.clear();
      else if (name.compare("%general", Qt::CaseInsensitive) == 0)
        group = QString::fromLatin1(name.mid(1));
      else
        group = unescapedKey(name);
      line.header = true;
      line.group = group;
      lines.push_back(std::move(line));
    } else if (equals >= 0) {
      const QString key = unescapedKey(t.mid(start, equals - start).trimmed());
      line.equals = equals;
      line.group = group;
      line.fullKey = group.isEmpty() ? key : group + QLatin1Char('/') + key;
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

bool hasLoneSurrogate(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
      ++i;
    else if (s[i].isSurrogate())
      return true;
  }
  return false;
}

// QSettings' escaping of a string: C escapes for control characters (and
// for a hex digit right after a \x escape, which would otherwise join it),
// UTF-8 for the rest or, for a byte array's text, \x for every byte past
// ASCII; quoted when it holds ; , = or starts or ends with a space.
QByteArray escapedString(const QString& s, bool utf8) {
  QByteArray out;
  bool quote = false, escapeHexDigit = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c == ';' || c == ',' || c == '=') quote = true;
    if (escapeHexDigit && isHexDigit(c)) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
      case 0: out += "\\0"; escapeHexDigit = true; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c <= 0x1F || (c >= 0x7F && !utf8)) {
          out += "\\x" + QByteArray::number(c, 16);
          escapeHexDigit = true;
        } else if (utf8 && s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
          out += s.mid(i, 2).toUtf8();
          ++i;
        } else if (utf8) {
          out += QString(s[i]).toUtf8();
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (quote || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
  return out;
}

QByteArray sectionText(const QString& section) {
  // "General" is QSettings' name for the keys outside any group.
  if (section.compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0) return '%' + section.toLatin1();
  return profileKeyText(section);
}

QByteArray lineEnding(const QByteArray& t) {
  const qsizetype nl = t.indexOf('\n');
  return nl > 0 && t[nl - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// Just past the line break that ends the line holding `pos`; the end of
// the text (and `broken` false) when the last line has none.
qsizetype pastLineBreak(const QByteArray& t, qsizetype pos, bool* broken = nullptr) {
  while (pos < t.size() && t[pos] != '\n' && t[pos] != '\r') ++pos;
  if (broken) *broken = pos < t.size();
  if (pos < t.size()) pos += t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n' ? 2 : 1;
  return pos;
}

struct Edit {
  qsizetype from, to;
  QByteArray text;
};

bool under(const QString& fullKey, const QString& section) {
  return fullKey == section || fullKey.startsWith(section + QLatin1Char('/'));
}

}  // namespace

bool isStorableName(const QString& name) { return !name.isEmpty() && !name.contains(QLatin1Char('/')); }

QByteArray profileKeyText(const QString& name) {
  QByteArray out;
  for (QChar qc : name) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if (isAsciiLetterOrDigit(c) || c == '_' || c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    } else {
      out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
  }
  return out;
}

QByteArray profileValueText(const QString& value) {
  if (hasLoneSurrogate(value)) {
    // Stored as the bytes the text stands for, in QSettings' byte-array form.
    const std::string bytes =
        nativePath(CString(reinterpret_cast<LPCTSTR>(value.utf16()), static_cast<int>(value.size())));
    return escapedString(QStringLiteral("@ByteArray(") +
                             QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())) +
                             QLatin1Char(')'),
                         false);
  }
  // A leading '@' marks QSettings' typed values; a text's own is doubled,
  // and a text holding a NUL is marked as a text.
  if (value.contains(QChar::Null)) return escapedString(QStringLiteral("@String(") + value + QLatin1Char(')'), true);
  return escapedString(value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value, true);
}

QByteArray editedProfileText(const QByteArray& text, const ProfileValues& before, const ProfileValues& after) {
  const std::vector<IniLine> lines = parseLines(text);
  const QByteArray eol = lineEnding(text);
  const std::size_t count = lines.size();
  std::vector<bool> removed(count, false);
  auto removeKeys = [&](auto&& matches) {
    for (std::size_t i = 0; i < count; ++i)
      if (!lines[i].header && matches(lines[i].fullKey)) removed[i] = true;
  };
  for (const auto& [section, entries] : before) {
    if (!isStorableName(section)) continue;
    const auto now = after.find(section);
    if (now == after.end() || now->second.empty()) {
      removeKeys([&](const QString& key) { return under(key, section); });
      continue;
    }
    for (const auto& [entry, value] : entries) {
      const QString full = section + QLatin1Char('/') + entry;
      if (isStorableName(entry) && !now->second.count(entry)) removeKeys([&](const QString& key) { return key == full; });
    }
  }
  // A header whose keys were all removed goes with them; one that had none
  // (the user's) stays.
  for (std::size_t i = 0; i < count; ++i) {
    if (!lines[i].header) continue;
    bool hadKeys = false, keepsKeys = false;
    for (std::size_t j = i + 1; j < count && !lines[j].header; ++j) {
      hadKeys = true;
      keepsKeys = keepsKeys || !removed[j];
    }
    if (hadKeys && !keepsKeys) removed[i] = true;
  }

  std::vector<Edit> edits;
  for (std::size_t i = 0; i < count; ++i) {
    if (!removed[i]) continue;
    // The whole line of the file when nothing else is on it; otherwise
    // only the key (a comment after it stays).
    qsizetype from = lines[i].start;
    while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) --from;
    qsizetype to = lines[i].end;
    while (to < text.size() && (text[to] == ' ' || text[to] == '\t')) ++to;
    const bool lineStart = from == 0 || text[from - 1] == '\n' || text[from - 1] == '\r';
    const bool lineEnd = to == text.size() || text[to] == '\n' || text[to] == '\r';
    if (lineStart && lineEnd)
      edits.push_back({from, pastLineBreak(text, to), {}});
    else
      edits.push_back({lines[i].start, lines[i].end, {}});
  }

  QByteArray appended;
  for (const auto& [section, entries] : after) {
    if (!isStorableName(section)) continue;
    const auto old = before.find(section);
    QByteArray added;
    for (const auto& [entry, value] : entries) {
      if (!isStorableName(entry)) continue;
      if (old != before.end()) {
        const auto was = old->second.find(entry);
        if (was != old->second.end() && was->second == value) continue;
      }
      // QSettings reads the last line of a key; that one takes the value.
      const QString full = section + QLatin1Char('/') + entry;
      std::size_t last = count;
      for (std::size_t i = 0; i < count; ++i)
        if (!lines[i].header && !removed[i] && lines[i].fullKey == full) last = i;
      if (last < count) {
        // The spaces before a comment after the value stay with the comment.
        qsizetype end = lines[last].end;
        while (end > lines[last].equals + 1 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
        edits.push_back({lines[last].equals + 1, end, profileValueText(value)});
      }
      else
        added += profileKeyText(entry) + '=' + profileValueText(value) + eol;
    }
    if (added.isEmpty()) continue;
    // New keys join the last block of their section, after its last key.
    std::size_t header = count;
    for (std::size_t i = 0; i < count; ++i)
      if (lines[i].header && !removed[i] && lines[i].group == section) header = i;
    if (header == count) {
      appended += "[" + sectionText(section) + "]" + eol + added;
      appended += eol;
      continue;
    }
    std::size_t lastKey = header;
    for (std::size_t j = header + 1; j < count && !lines[j].header; ++j)
      if (!removed[j]) lastKey = j;
    bool broken = false;
    const qsizetype at = pastLineBreak(text, lines[lastKey].end, &broken);
    edits.push_back({at, at, broken ? added : eol + added});
  }

  // In the order of the text; an insertion before a removal at the same place.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.from != b.from ? a.from < b.from : (a.from == a.to) > (b.from == b.to);
  });
  QByteArray out;
  qsizetype done = 0;
  for (const Edit& e : edits) {
    if (e.from > done) out += text.mid(done, e.from - done);
    out += e.text;
    done = std::max(done, e.to);
  }
  out += text.mid(done);
  if (!appended.isEmpty()) {
    // A blank line between groups, as QSettings writes them.
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out += eol;
    if (!out.trimmed().isEmpty() && !out.endsWith(eol + eol)) out += eol;
    appended.chop(eol.size());
    out += appended;
  }
  return out;
}

}  // namespace afx_detail

// The language of what the program writes on standard output and standard
// error (--help, usage errors, a missing display): Korean where the locale
// of messages is Korean in UTF-8, English otherwise, the same for every
// message of one run.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>

// As the C library picks the locale of messages: LC_ALL, then LC_MESSAGES,
// then LANG, the first one set. Korean text is written in UTF-8, so a
// locale that names another character set (ko_KR.EUC-KR) gets English.
inline bool QvMessagesInKorean() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string v(value);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v.compare(0, 2, "ko") != 0 || (v.size() > 2 && v[2] != '_' && v[2] != '.' && v[2] != '@')) return false;
    const std::size_t dot = v.find('.');
    if (dot == std::string::npos) return true;
    const std::string codeset = v.substr(dot + 1, v.find('@', dot) - dot - 1);
    return codeset == "utf-8" || codeset == "utf8";
  }
  return false;
}

// The message's text in the language of messages.
template <typename Text>
Text QvMessage(Text english, Text korean) {
  return QvMessagesInKorean() ? korean : english;
}

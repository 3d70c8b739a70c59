/*
 * Keeps the program's switches in one static table and serves it three ways: finding the switch
 * for a typed name, writing the two-column option lines of --help, and writing the scdoc entries
 * of the manual page's option section, each in English or Korean. Every reader walks the table in
 * its own order, so the order of entries is also the order in --help and in the manual. Lookup
 * compares names with their leading dashes removed and also accepts aliases, which neither text
 * shows. Help lines are padded by terminal columns rather than bytes, so Korean arguments still
 * line up with the description column.
 */
#include "CommandLineOptions.h"

namespace afx_detail {

const std::vector<CommandLineSwitch>& commandLineSwitches() {
  // Built once on the first call and never changed afterwards; every string_view in it is made
  // from a literal, so the returned reference and all its views stay valid for the rest of the
  // program.
  static const std::vector<CommandLineSwitch> table{
      {SwitchCommand::Help, {"-h", "--help"}, {}, "", "", "show this help and exit", "이 도움말을 보여 주고 끝냅니다",
       "Show a summary of the options and exit. The summary is in Korean when the locale is Korean, in English "
       "otherwise.",
       "옵션 요약을 보여 주고 끝냅니다. 로캘이 한국어이면 한국어로, 그 밖에는 영어로 보여 줍니다."},
      {SwitchCommand::Version, {"--version"}, {}, "", "", "show the version and exit", "버전을 보여 주고 끝냅니다",
       "Show the version and exit.", "버전을 보여 주고 끝냅니다."},
      {SwitchCommand::Print, {"-p", "--print"}, {}, "FILE", "파일", "print FILE (this program has no printing)",
       "파일을 인쇄합니다 (이 프로그램에는 인쇄 기능이 없습니다)",
       "Print _FILE_. The program has no printing: it says so and exits.",
       "_파일_을 인쇄합니다. 이 프로그램에는 인쇄 기능이 없으므로 그렇게 알리고 끝냅니다."},
      {SwitchCommand::PrintTo, {"--pt", "--print-to"}, {}, "FILE PRINTER [DRIVER [PORT]]", "파일 프린터 [드라이버 [포트]]",
       "print FILE on PRINTER (no printing either)", "파일을 프린터로 인쇄합니다 (역시 인쇄 기능이 없습니다)",
       "Print _FILE_ on _PRINTER_; likewise not available.", "_파일_을 _프린터_로 인쇄합니다. 마찬가지로 지원하지 않습니다."},
      {SwitchCommand::Register, {"--register"}, {"--regserver"}, "", "",
       "register with the desktop (done by installing)", "바탕 화면에 등록합니다 (설치할 때 이미 등록됩니다)",
       "Nothing to do: the desktop entry is installed with the program.",
       "할 일이 없습니다. 바탕 화면 항목은 프로그램과 함께 설치됩니다."},
      {SwitchCommand::Unregister, {"--unregister"}, {"--unregserver"}, "", "", "remove that registration",
       "그 등록을 없앱니다", "Nothing to do either: removing the program removes the entry.",
       "역시 할 일이 없습니다. 프로그램을 제거하면 바탕 화면 항목도 없어집니다."},
      {SwitchCommand::Dde, {"--dde"}, {}, "", "", "wait for desktop requests (not supported)",
       "바탕 화면의 요청을 기다립니다 (지원하지 않습니다)", "Wait for requests from the desktop; not supported.",
       "바탕 화면의 요청을 기다립니다. 지원하지 않습니다."},
      {SwitchCommand::EndOfSwitches, {"--"}, {}, "", "", "what follows is a file name, even if it starts with -",
       "뒤따르는 인수는 -로 시작해도 파일 이름입니다",
       "Treat what follows as a file name, even if it begins with *-*.",
       "뒤따르는 인수는 *-*로 시작하더라도 파일 이름으로 다룹니다."},
  };
  return table;
}

const CommandLineSwitch* findCommandLineSwitch(std::string_view name) {
  auto matches = [name](const std::vector<std::string_view>& spellings) {
    for (std::string_view typed : spellings) {
      // Strips any number of leading dashes, so "p" matches "-p" and "print-to" matches
      // "--print-to". A spelling made only of dashes, such as "--", gives npos and matches
      // nothing, so EndOfSwitches can't be found by name.
      const std::size_t dashes = typed.find_first_not_of('-');
      if (dashes != std::string_view::npos && typed.substr(dashes) == name) return true;
    }
    return false;
  };
  // Linear search in table order, so the first switch with a matching name or alias wins and a
  // duplicate spelling further down would never be returned.
  for (const CommandLineSwitch& s : commandLineSwitches())
    if (matches(s.names) || matches(s.aliases)) return &s;
  return nullptr;
}

namespace {

// Columns a terminal gives the text: two for each wide character (Hangul,
// CJK), one for any other.
std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  // Decodes UTF-8 by hand: a lead byte of 0xF0 or more starts a 4-byte sequence, 0xE0 or more a
  // 3-byte one, and 0xC0 or more a 2-byte one; any other byte counts as one character. For
  // example, "파일" is 6 bytes but 4 columns.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t c = byte;
    std::size_t length = 1;
    if (byte >= 0xF0) {
      length = 4;
      c = byte & 0x07;
    } else if (byte >= 0xE0) {
      length = 3;
      c = byte & 0x0F;
    } else if (byte >= 0xC0) {
      length = 2;
      c = byte & 0x1F;
    }
    // Stops at the end of the text, so a sequence cut short yields a partial code point instead of
    // a read past the view.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // The ranges are Unicode's Hangul Jamo, the CJK and Yi blocks, Hangul syllables, CJK
    // compatibility ideographs and fullwidth forms.
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

// Every description starts at this column. Names plus arguments of up to 28 columns are padded out
// to it, which always leaves at least one space; longer ones put the description on the next line,
// indented to this column.
constexpr std::size_t kDescriptionColumn = 29;

// Joins only the names, never the aliases, separating them with ", " and wrapping each in before
// and after; with "*" on both sides, Help gives "*-h*, *--help*".
std::string joinedNames(const CommandLineSwitch& s, std::string_view before, std::string_view after) {
  std::string out;
  for (std::string_view name : s.names) {
    if (!out.empty()) out += ", ";
    out.append(before).append(name).append(after);
  }
  return out;
}

// "FILE PRINTER [DRIVER [PORT]]" with each word underlined, brackets not.
std::string underlinedArguments(std::string_view arguments) {
  std::string out;
  std::size_t i = 0;
  while (i < arguments.size()) {
    // On the last word, find returns npos, which min turns into the end of the view.
    const std::size_t end = std::min(arguments.find(' ', i), arguments.size());
    std::string_view word = arguments.substr(i, end - i);
    // Brackets are peeled off both ends so that only the word itself is wrapped: "[DRIVER" becomes
    // "[_DRIVER_" and "PORT]]" becomes "_PORT_]]".
    const std::size_t open = word.find_first_not_of('[');
    const std::size_t close = word.find_last_not_of(']');
    if (!out.empty()) out += ' ';
    // A word made only of brackets has nothing to underline and is copied unchanged.
    if (open == std::string_view::npos) {
      out.append(word);
    } else {
      out.append(word.substr(0, open)).append("_").append(word.substr(open, close + 1 - open)).append("_");
      out.append(word.substr(close + 1));
    }
    i = end + 1;
  }
  return out;
}

}  // namespace

std::string helpOptionLines(bool korean) {
  std::string out;
  for (const CommandLineSwitch& s : commandLineSwitches()) {
    // Long names line up after the room a short one takes.
    const bool shortFirst = s.names.front().size() == 2 && s.names.front() != "--";
    // "  -h, --help" puts "--help" at column 6, and a long-only name like "--version" gets six
    // spaces so it starts at that same column. "--" is long-only but still gets two spaces.
    std::string left = shortFirst || s.names.front() == "--" ? "  " : "      ";
    left += joinedNames(s, "", "");
    const std::string_view arguments = korean ? s.argumentsKorean : s.argumentsEnglish;
    if (!arguments.empty()) left.append(" ").append(arguments);
    // Measured in terminal columns, not bytes, because Korean arguments take three bytes for every
    // two columns.
    const std::size_t width = displayWidth(left);
    // "  -p, --print FILE" is 18 columns wide and gets 11 spaces. The --print-to line runs far
    // past 29 columns, so its description moves to the next line.
    if (width < kDescriptionColumn)
      left.append(kDescriptionColumn - width, ' ');
    else
      left.append("\n").append(kDescriptionColumn, ' ');
    out += left;
    out.append(korean ? s.helpKorean : s.helpEnglish).append("\n");
  }
  return out;
}

std::string manualOptionEntries(bool korean) {
  std::string out;
  for (const CommandLineSwitch& s : commandLineSwitches()) {
    // Each entry already ends with a newline, so this extra one leaves a blank line between
    // entries.
    if (!out.empty()) out += "\n";
    out += joinedNames(s, "*", "*");
    const std::string_view arguments = korean ? s.argumentsKorean : s.argumentsEnglish;
    if (!arguments.empty()) out.append(" ").append(underlinedArguments(arguments));
    // The paragraph goes on its own line under the names, starting with a tab, which scdoc shows
    // indented.
    out.append("\n\t").append(korean ? s.manualKorean : s.manualEnglish).append("\n");
  }
  return out;
}

}  // namespace afx_detail

// The program's own switches, in one table that the parser, --help and the
// manual page (written from it at build time) all read, in English and in
// Korean.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace afx_detail {

enum class SwitchCommand { Help, Version, Print, PrintTo, Register, Unregister, Dde, EndOfSwitches };

struct CommandLineSwitch {
  SwitchCommand command;
  std::vector<std::string_view> names;  // as typed, with their dashes
  std::vector<std::string_view> aliases;  // accepted as well, but not shown
  // What follows the switch; words in brackets are optional.
  std::string_view argumentsEnglish;
  std::string_view argumentsKorean;
  std::string_view helpEnglish;  // one line of --help
  std::string_view helpKorean;
  std::string_view manualEnglish;  // the manual page's paragraph, in scdoc markup
  std::string_view manualKorean;
};

const std::vector<CommandLineSwitch>& commandLineSwitches();

// The switch a name without its dashes stands for ("p", "print-to"), or null.
const CommandLineSwitch* findCommandLineSwitch(std::string_view name);

// The option lines of --help: names and arguments in one column, the
// description in a second one.
std::string helpOptionLines(bool korean);

// The entries of the manual page's option section, in scdoc markup.
std::string manualOptionEntries(bool korean);

}  // namespace afx_detail

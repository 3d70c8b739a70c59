// The texts the frame derives from strings: status-bar prompts and tooltips
// of commands, the prompts of system-menu commands, and the fields of a
// document-type string.
#include "resources.h"

// Splits at the first newline into the prompt and, up to the next newline or the end, the tooltip;
// "Open a file\nOpen\nx" gives "Open a file" and "Open". Without a newline no tooltip is set.
ResCommandPrompt ResSplitPrompt(std::u16string_view text) {
  ResCommandPrompt out;
  std::size_t first = text.find(u'\n');
  if (first == std::u16string_view::npos) {
    out.prompt = std::u16string(text);
    return out;
  }
  out.prompt = std::u16string(text.substr(0, first));
  std::u16string_view rest = text.substr(first + 1);
  out.tooltip = std::u16string(rest.substr(0, rest.find(u'\n')));
  return out;
}

ResCommandPrompt ResLoadCommandPrompt(HINSTANCE instance, UINT id) {
  auto text = ResLoadString(instance, id, kResPromptMaxChars);
  // A missing string yields a default-constructed prompt.
  if (!text) return {};
  return ResSplitPrompt(*text);
}

std::u16string ResTooltipDisplayText(std::u16string_view tooltip) {
  return std::u16string(tooltip.substr(0, kResTooltipMaxChars));
}

UINT ResSystemCommandPromptId(UINT command) {
  // One prompt per 16 system commands: 0xF010 gives 0xEF01; anything outside the range gives 0.
  if (command < 0xF000 || command > 0xF1EF) return 0;
  return 0xEF00 + ((command - 0xF000) >> 4);
}

// Each newline starts a field, so empty fields are kept: "a\n\nb" gives three fields and an empty
// text gives one.
std::vector<std::u16string> ResSplitDocTypeFields(std::u16string_view text) {
  std::vector<std::u16string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

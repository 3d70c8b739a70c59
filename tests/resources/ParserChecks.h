// Runs one parser of the resource loader on untrusted bytes and checks that
// whatever it returns is consistent with those bytes. Shared by the bounded
// mutation test and the libFuzzer target (fuzz/), whose inputs and the
// regression fixtures (fixtures/) are one target byte followed by the data.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "windef.h"

namespace qv::restest {

enum class ParserTarget : BYTE {
  Image,         // a whole .res image: registration, lookup and strings
  Menu,
  Accelerators,
  ToolBar,
  Dialog,
  Version,
  IconGroup,
  Dib,           // plain and mapped decoding
  IconImage,
  StringBlock,   // one RT_STRING block
  Count,
};

std::string_view ParserTargetName(ParserTarget target);

// An empty string when the parser refused the data or returned a result that
// fits it; otherwise what is wrong. Memory errors are the sanitizers' to find.
std::string CheckParser(ParserTarget target, std::span<const BYTE> data);

// The form of a fuzz input or fixture file: target byte, then data.
std::string CheckFuzzInput(std::span<const BYTE> input);

}  // namespace qv::restest

// Builds resource images (.res bytes) in memory, for tests that need
// resources the program's script does not have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windef.h"

class ResImageBuilder {
 public:
  ResImageBuilder() { Add(0, 0, 0, {}); }  // the leading empty record, as windres writes it

  // A record with numeric type and name.
  ResImageBuilder& Add(WORD type, WORD name, WORD language, const std::vector<BYTE>& data) {
    std::vector<BYTE> header;
    Ordinal(header, type);
    Ordinal(header, name);
    return Record(header, language, data);
  }
  // A record with string type and name.
  ResImageBuilder& AddNamed(const std::u16string& type, const std::u16string& name, WORD language,
                            const std::vector<BYTE>& data) {
    std::vector<BYTE> header;
    Text(header, type);
    Text(header, name);
    return Record(header, language, data);
  }

  const std::vector<BYTE>& Bytes() const { return bytes_; }

  // A string-table block holding `strings` at indices 0..n-1 and empty ones after.
  static std::vector<BYTE> StringBlock(const std::vector<std::u16string>& strings) {
    std::vector<BYTE> out;
    for (std::size_t i = 0; i < 16; ++i) {
      std::u16string s = i < strings.size() ? strings[i] : std::u16string();
      Put16(out, static_cast<WORD>(s.size()));
      for (char16_t c : s) Put16(out, c);
    }
    return out;
  }

  static void Put16(std::vector<BYTE>& out, WORD v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
  }
  static void Put32(std::vector<BYTE>& out, DWORD v) {
    Put16(out, static_cast<WORD>(v));
    Put16(out, static_cast<WORD>(v >> 16));
  }

 private:
  static void Ordinal(std::vector<BYTE>& out, WORD v) {
    Put16(out, 0xFFFF);
    Put16(out, v);
  }
  static void Text(std::vector<BYTE>& out, const std::u16string& s) {
    for (char16_t c : s) Put16(out, c);
    Put16(out, 0);
  }

  ResImageBuilder& Record(std::vector<BYTE> names, WORD language, const std::vector<BYTE>& data) {
    while (names.size() % 4) names.push_back(0);
    std::vector<BYTE> rec;
    Put32(rec, static_cast<DWORD>(data.size()));
    Put32(rec, static_cast<DWORD>(8 + names.size() + 16));
    rec.insert(rec.end(), names.begin(), names.end());
    Put32(rec, 0);         // data version
    Put16(rec, 0x1030);    // memory flags
    Put16(rec, language);
    Put32(rec, 0);         // version
    Put32(rec, 0);         // characteristics
    rec.insert(rec.end(), data.begin(), data.end());
    while (rec.size() % 4) rec.push_back(0);
    bytes_.insert(bytes_.end(), rec.begin(), rec.end());
    return *this;
  }

  std::vector<BYTE> bytes_;
};

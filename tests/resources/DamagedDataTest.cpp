// Damaged resource data is refused cleanly: each parser returns nothing for
// truncated data, lengths that point outside it and counts that lie.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "ResImageBuilder.h"
#include "resimages.h"
#include "resources.h"
#include "restemplates.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes v in host byte order at offset at; it does no bounds check, so at + 2 must not exceed
// b.size(). Set32 below has the same rule with four bytes.
void Set16(Bytes& b, std::size_t at, WORD v) { std::memcpy(b.data() + at, &v, 2); }
void Set32(Bytes& b, std::size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); }

// Copies a resource out of the program's own module, so a case can damage its copy and leave the
// module untouched. It returns an empty vector when ResFind finds nothing.
Bytes ProgramResource(LPCWSTR type, WORD name) {
  auto found = ResFind(ResProgramModule(), type, MAKEINTRESOURCEW(name));
  return found ? Bytes(found->bytes.begin(), found->bytes.end()) : Bytes{};
}

// One 8-byte resource follows the empty record. The offsets below address the second record: rec
// is its data size, rec + 4 its header size and rec + 8 its type. For example, "data size past the
// end" claims 9 bytes where 8 are present.
TEST(DamagedImages, AreRefusedWhenRegistered) {
  ResImageBuilder b;
  b.Add(10, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  const Bytes good = b.Bytes();
  const std::size_t rec = 32;  // the second record starts after the empty one
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const std::vector<Case> cases = {
      {"truncated inside the data", [](Bytes& d) { d.resize(d.size() - 3); }},
      {"truncated inside a header", [&](Bytes& d) { d.resize(rec + 20); }},
      {"a few stray bytes at the end", [](Bytes& d) { d.insert(d.end(), {1, 2, 3}); }},
      {"data size past the end", [&](Bytes& d) { Set32(d, rec, 9); }},
      {"data size huge", [&](Bytes& d) { Set32(d, rec, 0xFFFFFFF0); }},
      {"header size too small", [&](Bytes& d) { Set32(d, rec + 4, 16); }},
      {"header size not a multiple of four", [&](Bytes& d) { Set32(d, rec + 4, 34); }},
      {"header size past the end", [&](Bytes& d) { Set32(d, rec + 4, 0x10000); }},
      {"type string without terminator", [&](Bytes& d) {
         // Make the type a string that runs into the rest of the header.
         for (std::size_t i = rec + 8; i < rec + 32; i += 2) Set16(d, i, u'A');
       }},
  };
  // The undamaged image must register first, so each refusal below comes from the damage. It is
  // unregistered again so it does not stay registered while the cases run.
  HMODULE undamaged = ResRegisterImage(good.data(), good.size(), ResImageRank::Program);
  ASSERT_NE(undamaged, nullptr);
  EXPECT_TRUE(ResUnregisterImage(undamaged));
  for (const auto& c : cases) {
    // Each case starts from a fresh copy of good, so damages never accumulate from one case to the
    // next.
    Bytes d = good;
    c.damage(d);
    EXPECT_EQ(ResRegisterImage(d.data(), d.size(), ResImageRank::Program), nullptr) << c.what;
  }
  // A null pointer is refused even when it comes with a nonzero size.
  EXPECT_EQ(ResRegisterImage(nullptr, 10, ResImageRank::Program), nullptr);
  // An image that does not start on a 32-bit boundary would hand out
  // misaligned data.
  Bytes shifted(good.size() + 4);
  // The buffer has 4 spare bytes, so copying at offset 2 fits. The vector's storage is allocated
  // with at least fundamental alignment, so data() + 2 sits 2 bytes past a 4-byte boundary.
  std::memcpy(shifted.data() + 2, good.data(), good.size());
  EXPECT_EQ(ResRegisterImage(shifted.data() + 2, good.size(), ResImageRank::Program), nullptr);
}

// Each parser is wrapped to return only whether it produced a value, so all cases fit one table of
// data, parser and label.
TEST(DamagedTemplates, AreRefusedByTheirParsers) {
  struct Case {
    const char* what;
    Bytes data;
    std::function<bool(std::span<const BYTE>)> parses;
  };
  auto menu = [](std::span<const BYTE> d) { return ResParseMenu(d).has_value(); };
  auto accel = [](std::span<const BYTE> d) { return ResParseAccelerators(d).has_value(); };
  auto toolbar = [](std::span<const BYTE> d) { return ResParseToolBar(d).has_value(); };
  auto dialog = [](std::span<const BYTE> d) { return ResParseDialog(d).has_value(); };
  auto version = [](std::span<const BYTE> d) { return ResParseVersionInfo(d).has_value(); };
  auto group = [](std::span<const BYTE> d) { return ResParseIconGroup(d).has_value(); };
  auto dib = [](std::span<const BYTE> d) { return ResDecodeDib(d).has_value(); };
  auto icon = [](std::span<const BYTE> d) { return ResDecodeIconImage(d).has_value(); };

  // Type 5 is passed as a number because the dialog resource is looked up by that type ID. A
  // resource that is missing gives an empty vector and is caught by the baseline check below.
  const Bytes m = ProgramResource(RT_MENU, 128), a = ProgramResource(RT_ACCELERATOR, 128),
              t = ProgramResource(RT_TOOLBAR, 128), g = ProgramResource(MAKEINTRESOURCEW(5), 100),
              v = ProgramResource(RT_VERSION, 1), ig = ProgramResource(RT_GROUP_ICON, 128),
              bmp = ProgramResource(RT_BITMAP, 128), ico = ProgramResource(RT_ICON, 4);
  // Takes its data by value, so each damage works on a copy and m, a, t and the others stay intact
  // for later cases.
  auto with = [](Bytes d, const std::function<void(Bytes&)>& f) { f(d); return d; };

  // The undamaged data parses, so each refusal below is the damage's doing.
  for (auto& [data, parse] : std::vector<std::pair<Bytes, std::function<bool(std::span<const BYTE>)>>>{
           {m, menu}, {a, accel}, {t, toolbar}, {g, dialog}, {v, version}, {ig, group}, {bmp, dib}, {ico, icon}}) {
    // ASSERT stops the test here: if an undamaged resource failed, every refusal below would prove
    // nothing.
    ASSERT_TRUE(parse(data));
  }
  // The offsets are positions inside these particular program resources. "Icon image without its
  // mask" removes 16 × 4 = 64 bytes from the end, which is sixteen rows of four bytes.
  const std::vector<Case> cases = {
      {"menu cut before its last item ends", Bytes(m.begin(), m.end() - 2), menu},
      {"menu without an end flag", with(m, [](Bytes& d) { for (std::size_t i = 4; i + 1 < d.size(); i += 2) if (d[i] == 0x80 || d[i] == 0x90 || d[i] == 0x81) d[i] &= 0x7F; }), menu},
      {"menu of a later template version", with(m, [](Bytes& d) { Set16(d, 0, 1); }), menu},
      {"menu header size past the end", with(m, [](Bytes& d) { Set16(d, 2, 0xFFFF); }), menu},
      {"accelerators without an end flag", with(a, [](Bytes& d) { d[12 * 8] = 0x05; }), accel},
      {"accelerators cut", Bytes(a.begin(), a.end() - 1), accel},
      {"toolbar count larger than the data", with(t, [](Bytes& d) { Set16(d, 6, 11); }), toolbar},
      {"toolbar of another version", with(t, [](Bytes& d) { Set16(d, 0, 2); }), toolbar},
      {"toolbar with zero-sized images", with(t, [](Bytes& d) { Set16(d, 2, 0); }), toolbar},
      {"dialog claiming a fifth control", with(g, [](Bytes& d) { Set16(d, 16, 5); }), dialog},
      {"dialog claiming 65535 controls", with(g, [](Bytes& d) { Set16(d, 16, 0xFFFF); }), dialog},
      {"dialog cut inside its last control", Bytes(g.begin(), g.end() - 6), dialog},
      {"dialog cut inside its header", Bytes(g.begin(), g.begin() + 20), dialog},
      {"dialog control with creation data past the end", with(g, [](Bytes& d) { Set16(d, d.size() - 2, 0x100); }), dialog},
      {"version block longer than its data", with(v, [](Bytes& d) { Set16(d, 0, static_cast<WORD>(d.size() + 4)); }), version},
      {"version block with a wrong signature", with(v, [](Bytes& d) { Set32(d, 40, 0x12345678); }), version},
      {"version child longer than its parent", with(v, [](Bytes& d) { Set16(d, 92, 0xFFF0); }), version},
      {"icon group count larger than the data", with(ig, [](Bytes& d) { Set16(d, 4, 14); }), group},
      {"icon group of cursors", with(ig, [](Bytes& d) { Set16(d, 2, 2); }), group},
      {"bitmap cut inside its rows", Bytes(bmp.begin(), bmp.end() - 1), dib},
      {"bitmap wider than its rows", with(bmp, [](Bytes& d) { Set32(d, 4, 129); }), dib},
      {"bitmap of three bits per pixel", with(bmp, [](Bytes& d) { Set16(d, 14, 3); }), dib},
      {"bitmap with more colours than its depth allows", with(bmp, [](Bytes& d) { Set32(d, 32, 17); }), dib},
      {"bitmap header size past the end", with(bmp, [](Bytes& d) { Set32(d, 0, 5000); }), dib},
      {"bitmap of absurd size", with(bmp, [](Bytes& d) { Set32(d, 4, 0x7FFFFFFF); Set32(d, 8, 0x7FFFFFFF); }), dib},
      {"icon image without its mask", Bytes(ico.begin(), ico.end() - 16 * 4), icon},
      {"icon image of odd height", with(ico, [](Bytes& d) { Set32(d, 8, 31); }), icon},
      {"PNG cut short", with(ProgramResource(RT_ICON, 9), [](Bytes& d) { d.resize(d.size() / 2); }), icon},
  };
  // EXPECT rather than ASSERT, so every case that wrongly parses is reported under its own label.
  for (const auto& c : cases) EXPECT_FALSE(c.parses(c.data)) << c.what;
}

TEST(DamagedStrings, ABlockWithLyingLengthsGivesNoString) {
  // Block 1 claims string 0 is 200 characters long but holds 3.
  Bytes block;
  // The length word claims 200 characters, which would need 400 bytes of text.
  ResImageBuilder::Put16(block, 200);
  // The range-for also visits the literal's terminating zero, so the block holds 4 characters
  // after the length word: 10 bytes in all.
  for (char16_t c : u"abc") ResImageBuilder::Put16(block, c);
  ResImageBuilder b;
  // Type 6 is a string table. Block 1 holds IDs 0 to 15, the same numbering that puts string
  // 0x7000 in block 0x701 in the loader tests.
  b.Add(6, 1, 0, block);
  auto bytes = b.Bytes();
  HMODULE module = ResRegisterImage(bytes.data(), bytes.size(), ResImageRank::Program);
  ASSERT_NE(module, nullptr);
  // No ID in the block gives a string, not only string 0 whose length lies.
  for (UINT id = 0; id < 16; ++id) EXPECT_FALSE(ResLoadString(module, id)) << id;
  // Only buffer[0] is 'x'; the rest is zero. The check below then shows that a failed load still
  // writes a terminator into the first character.
  char16_t buffer[8] = {u'x'};
  EXPECT_EQ(LoadStringW(module, 0, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  // Unregisters the image so it does not outlive the test; the result is not checked here.
  ResUnregisterImage(module);
}

}  // namespace

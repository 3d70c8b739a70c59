// The compiled resource set, read back through the loader: every resource
// under its identifier and language, with exactly the required contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platformstrings.h"
#include "resimages.h"
#include "resource_image.h"
#include "resources.h"
#include "restemplates.h"

namespace {

// Most resources are stored under Korean; the manifest alone is under U.S. English.
constexpr WORD kKorean = 0x0412;
constexpr WORD kEnglishUS = 0x0409;

HMODULE Program() { return ResProgramModule(); }

// Raw bytes of a resource under the Korean language only, or an empty span when it is missing,
// which is why each caller asserts on the size before reading.
std::span<const BYTE> Bytes(LPCWSTR type, WORD name) {
  HRSRC found = FindResourceExW(Program(), type, MAKEINTRESOURCEW(name), kKorean);
  if (!found) return {};
  auto data = static_cast<const BYTE*>(LockResource(LoadResource(Program(), found)));
  return {data, SizeofResource(Program(), found)};
}

// The image built into the program must be byte for byte the .res file the build wrote, and both
// the program and platform modules must be loaded.
TEST(ProgramResources, EmbeddedImageIsTheCompiledFile) {
  std::ifstream file(QV_PROGRAM_RES_FILE, std::ios::binary);
  ASSERT_TRUE(file) << QV_PROGRAM_RES_FILE;
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), qv_resource_image_size);
  EXPECT_EQ(0, std::memcmp(bytes.data(), qv_resource_image, bytes.size()));
  ASSERT_NE(Program(), nullptr);
  ASSERT_NE(ResPlatformModule(), nullptr);
}

// Every record of the program's image, and no others.
TEST(ProgramResources, InventoryHasEveryResourceUnderItsNameAndLanguage) {
  // One record expected in the program's image: numeric type, numeric name, language, and a byte
  // size that is checked only when nonzero.
  struct Expected {
    WORD type, name, language;
    std::size_t size;  // 0: not fixed here
  };
  // Sizes: icon groups are a 6-byte header plus 14 bytes per image (13 and 4 images), accelerators
  // 8 bytes per entry, the toolbar 14 words, and the bitmap 40 header + 64 palette + 960 pixel
  // bytes.
  std::vector<Expected> expected = {
      {14, 128, kKorean, 6 + 13 * 14}, {14, 130, kKorean, 6 + 4 * 14},
      {4, 128, kKorean, 0},             {9, 128, kKorean, 13 * 8},
      {241, 128, kKorean, 28},          {2, 128, kKorean, 1064},
      {5, 100, kKorean, 0},             {16, 1, kKorean, 0},
      {24, 1, kEnglishUS, 0},
  };
  // The 17 icon images are the 13 of group 128 plus the 4 of group 130.
  for (WORD icon = 1; icon <= 17; ++icon) expected.push_back({3, icon, kKorean, 0});
  // String blocks: (identifier >> 4) + 1 of the 57 strings.
  for (WORD block : {9, 3585, 3601, 3602, 3603, 3604, 3605, 3606, 3697, 3713, 3825, 3826}) {
    // For example, 57344 >> 4 is 3584, so string 57344 lives in block 3585, and string 128 in
    // block 9.
    expected.push_back({6, block, kKorean, 0});
  }

  auto entries = ResEnumerate(Program());
  // Equal counts plus exactly one match per expected pair mean the image has no extra records.
  EXPECT_EQ(entries.size(), expected.size());
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << "type " << e.type << " name " << e.name);
    auto count = std::count_if(entries.begin(), entries.end(), [&](const ResEntryInfo& r) {
      // Matches numeric type and name in any language; the exact-language lookup below checks the
      // language.
      return r.typeName.empty() && r.nameText.empty() && r.typeId == e.type && r.nameId == e.name;
    });
    EXPECT_EQ(count, 1);
    HRSRC exact = ResFindExactLanguage(Program(), MAKEINTRESOURCEW(e.type), MAKEINTRESOURCEW(e.name), e.language);
    ASSERT_NE(exact, nullptr);
    if (e.size) {
      EXPECT_EQ(SizeofResource(Program(), exact), e.size);
    }
  }
}

// The menu, flattened in order: nesting depth, stored flags, command, text.
TEST(ProgramResources, MenuHasTheItemsFlagsAndTextsInOrder) {
  using Row = std::tuple<int, WORD, WORD, std::u16string>;
  // Short aliases keep the expected rows on one line each.
  constexpr WORD P = ResMenuItem::kPopup, E = ResMenuItem::kEnd, G = ResMenuItem::kGrayed;
  const std::vector<Row> expected = {
      {0, P, 0, u"파일(&F)"},
      {1, 0, 57600, u"새로 만들기(&N)\tCtrl+N"},
      {1, 0, 57601, u"열기(&O)...\tCtrl+O"},
      {1, 0, 57603, u"저장(&S)\tCtrl+S"},
      {1, 0, 57604, u"다른 이름으로 저장(&A)..."},
      {1, 0, 0, u""},
      {1, G, 57616, u"최근에 사용한 파일"},
      {1, 0, 0, u""},
      {1, E, 57665, u"끝내기(&X)"},
      {0, P, 0, u"편집(&E)"},
      {1, 0, 57643, u"실행 취소(&U)\tCtrl+Z"},
      {1, 0, 0, u""},
      {1, 0, 57635, u"잘라내기(&T)\tCtrl+X"},
      {1, 0, 57634, u"복사(&C)\tCtrl+C"},
      {1, E, 57637, u"붙여넣기(&P)\tCtrl+V"},
      {0, P, 0, u"보기(&V)"},
      {1, 0, 59392, u"도구 모음(&T)"},
      {1, E, 59393, u"상태 표시줄(&S)"},
      {0, P | E, 0, u"도움말(&H)"},
      {1, E, 57664, u"Quorvane 정보(&A)..."},
  };
  // The raw header: a standard template, version 0, header size 0.
  auto raw = Bytes(RT_MENU, 128);
  ASSERT_GE(raw.size(), 4u);
  // Version and header size both zero means all four header bytes are zero.
  EXPECT_EQ(raw[0] | raw[1] | raw[2] | raw[3], 0);

  auto menu = ResLoadMenu(Program(), MAKEINTRESOURCEW(128));
  ASSERT_TRUE(menu);
  std::vector<Row> rows;
  // Flattens two levels only; the check that no command has children confirms there is no third
  // level.
  for (const auto& popup : menu->items) {
    rows.emplace_back(0, popup.flags, popup.id, popup.text);
    for (const auto& item : popup.children) {
      rows.emplace_back(1, item.flags, item.id, item.text);
      EXPECT_TRUE(item.children.empty());
    }
  }
  EXPECT_EQ(rows, expected);
  // The fifth File item has empty text, id 0 and no flags and is reported as a separator; the
  // grayed item after it has text and is not one.
  EXPECT_TRUE(menu->items[0].children[4].IsSeparator());
  EXPECT_FALSE(menu->items[0].children[5].IsSeparator());
}

TEST(ProgramResources, AcceleratorTableHasThirteenEntriesInOrder) {
  using Row = std::tuple<WORD, WORD, WORD>;  // flags, key, command
  // Flags combine 0x01 virtual key, 0x04 Shift, 0x08 Control and 0x10 Alt, and 0x80 marks the last
  // entry, so 0x85 is the Shift+F6 entry that ends the table.
  const std::vector<Row> expected = {
      {0x09, 0x4E, 57600}, {0x09, 0x4F, 57601}, {0x09, 0x53, 57603}, {0x09, 0x5A, 57643}, {0x09, 0x58, 57635},
      {0x09, 0x43, 57634}, {0x09, 0x56, 57637}, {0x11, 0x08, 57643}, {0x05, 0x2E, 57635}, {0x09, 0x2D, 57634},
      {0x05, 0x2D, 57637}, {0x01, 0x75, 57680}, {0x85, 0x75, 57681},
  };
  auto table = ResLoadAccelerators(Program(), MAKEINTRESOURCEW(128));
  ASSERT_TRUE(table);
  std::vector<Row> rows;
  for (const auto& a : *table) rows.emplace_back(a.flags, a.key, a.command);
  EXPECT_EQ(rows, expected);
  // The fourth word of every entry is zero.
  auto raw = Bytes(RT_ACCELERATOR, 128);
  // 13 entries of 8 bytes each.
  ASSERT_EQ(raw.size(), 13u * 8);
  // Bytes 6 and 7 of each entry form the word after flags, key and command.
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(raw[i * 8 + 6] | raw[i * 8 + 7], 0) << "entry " << i;
}

TEST(ProgramResources, ToolbarIsTwentyEightBytesOfSixteenBitFields) {
  // Version 1, a 16 by 15 button, a count of 10, then the commands, where 0 is a separator.
  const std::vector<WORD> words = {1, 16, 15, 10, 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 57664};
  auto raw = Bytes(RT_TOOLBAR, 128);
  ASSERT_EQ(raw.size(), 28u);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Each word is read little-endian from its two bytes.
    EXPECT_EQ(raw[2 * i] | (raw[2 * i + 1] << 8), words[i]) << "word " << i;
  }
  auto bar = ResLoadToolBar(Program(), MAKEINTRESOURCEW(128));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->version, 1);
  EXPECT_EQ(bar->width, 16);
  EXPECT_EQ(bar->height, 15);
  // The items are the words after the 4-word header, separators included.
  EXPECT_EQ(bar->items, std::vector<WORD>(words.begin() + 4, words.end()));
  // New, Open, Save | Cut, Copy, Paste | Print, About: cells 0 to 7.
  EXPECT_EQ(bar->ImageCells(), (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1, 6, 7}));
}

TEST(ProgramResources, ToolbarBitmapHeaderPaletteAndCells) {
  auto raw = Bytes(RT_BITMAP, 128);
  // 1064 = 40-byte header + 16 palette entries of 4 bytes + 960 pixel bytes.
  ASSERT_EQ(raw.size(), 1064u);
  auto h = ResParseDibHeader(raw);
  ASSERT_TRUE(h);
  const std::vector<std::pair<const char*, long>> fields = {
      {"size", h->headerSize},          {"width", h->width},
      {"height", h->height},            {"planes", h->planes},
      {"bits", h->bitCount},            {"compression", h->compression},
      {"image size", h->sizeImage},     {"x resolution", h->xPelsPerMeter},
      {"y resolution", h->yPelsPerMeter}, {"colours used", h->colorsUsed},
      {"important", h->colorsImportant}, {"bits offset", static_cast<long>(h->bitsOffset)},
  };
  // A 4-bit bitmap 128 wide and 15 high with no compression: the pixels start after the header and
  // 64 palette bytes, and 15 rows of 64 bytes give 960.
  const std::vector<long> values = {40, 128, 15, 1, 4, 0, 960, 0, 0, 0, 0, 40 + 64};
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].second, values[i]) << fields[i].first;
  // The standard 16-colour palette, compared as 0xRRGGBB values.
  const std::vector<std::uint32_t> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                              0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                              0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  EXPECT_EQ(h->palette, palette);
  // The palette's fourth bytes are zero.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(raw[40 + 4 * i + 3], 0);

  // Eight cells, each a picture on the light-grey background: every cell
  // shows the background and also something else.
  auto pixels = ResDecodeDib(raw);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(pixels->width, 128);
  ASSERT_EQ(pixels->height, 15);
  // Each 16-pixel cell has 240 pixels; between 41 and 209 of them must be the light-grey
  // background.
  for (int cell = 0; cell < 8; ++cell) {
    int background = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) background += pixels->At(cell * 16 + x, y) == 0xC0C0C0;
    EXPECT_GT(background, 40) << "cell " << cell;
    EXPECT_LT(background, 16 * 15 - 30) << "cell " << cell;
  }
  // The picture colours the descriptions name: a yellow folder (cell 1),
  // blue scissors (cell 3), a yellow question mark (cell 7).
  auto cellHas = [&](int cell, std::uint32_t colour) {
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x)
        if (pixels->At(cell * 16 + x, y) == colour) return true;
    return false;
  };
  // Each check needs only one pixel of the colour in its cell.
  EXPECT_TRUE(cellHas(1, 0xFFFF00));
  EXPECT_TRUE(cellHas(3, 0x0000FF));
  EXPECT_TRUE(cellHas(7, 0xFFFF00));
}

TEST(ProgramResources, StringTableHoldsExactlyTheFiftySevenStrings) {
  // 41 strings listed here plus the 16 added below make 57.
  std::vector<std::pair<UINT, std::u16string>> expected = {
      {128, u"Quorvane\n\nQuorvane\n\n\nQuorvane.Document\nQuorvane.Document"},
      {57344, u"Quorvane"},
      {57345, u"준비"},
      {57600, u"새 문서를 만듭니다.\n새로 만들기"},
      {57601, u"기존 문서를 엽니다.\n열기"},
      {57602, u"활성 문서를 닫습니다.\n닫기"},
      {57603, u"활성 문서를 저장합니다.\n저장"},
      {57604, u"활성 문서를 새 이름으로 저장합니다.\n다른 이름으로 저장"},
      {57632, u"선택 영역을 지웁니다.\n지우기"},
      {57633, u"모두 지웁니다.\n모두 지우기"},
      {57634, u"선택 영역을 복사하여 클립보드에 넣습니다.\n복사"},
      {57635, u"선택 영역을 잘라내어 클립보드에 넣습니다.\n잘라내기"},
      {57636, u"지정한 텍스트를 찾습니다.\n찾기"},
      {57637, u"클립보드 내용을 삽입합니다.\n붙여넣기"},
      {57640, u"마지막 작업을 반복합니다.\n반복"},
      {57641, u"특정 텍스트를 다른 텍스트로 바꿉니다.\n바꾸기"},
      {57642, u"전체 문서를 선택합니다.\n모두 선택"},
      {57643, u"마지막 작업 실행을 취소합니다.\n실행 취소"},
      {57644, u"이전에 실행 취소된 작업을 다시 실행합니다.\n다시 실행"},
      {57653, u"활성 창을 여러 개의 창으로 분할합니다.\n분할"},
      {57664, u"프로그램 정보, 버전 번호 및 저작권을 표시합니다.\n정보"},
      {57665, u"문서를 저장할지를 묻고 응용 프로그램을 끝냅니다.\n끝내기"},
      {57680, u"다음 창으로 전환합니다.\n다음 창"},
      {57681, u"이전 창으로 전환합니다.\n이전 창"},
      {59392, u"도구 모음을 표시하거나 숨깁니다.\n도구 모음 설정/해제"},
      {59393, u"상태 표시줄을 표시하거나 숨깁니다.\n상태 표시줄 설정/해제"},
      {59136, u"EXT"},
      {59137, u"CAP"},
      {59138, u"NUM"},
      {59139, u"SCRL"},
      {59140, u"OVR"},
      {59141, u"REC"},
      {61184, u"창 크기를 변경합니다."},
      {61185, u"창 위치를 변경합니다."},
      {61186, u"창을 아이콘으로 축소합니다."},
      {61187, u"창을 전체 화면 크기로 확대합니다."},
      {61188, u"다음 문서 창으로 전환합니다."},
      {61189, u"이전 문서 창으로 전환합니다."},
      {61190, u"문서를 저장할 것인지 확인하고 활성 창을 닫습니다."},
      {61202, u"창을 보통 크기로 복원합니다."},
      {61203, u"작업 목록을 활성화합니다."},
  };
  // Sixteen identical prompts for the recent-file commands 57616 to 57631.
  for (UINT id = 57616; id <= 57631; ++id) expected.emplace_back(id, u"현재 문서를 엽니다.");
  ASSERT_EQ(expected.size(), 57u);

  for (const auto& [id, text] : expected) {
    EXPECT_EQ(ResLoadString(Program(), id), text) << "string " << id;
  }
  // No other string: walk every block of the image.
  std::vector<UINT> present;
  // Every string in any block is collected by turning each block number back into its 16 ids, so a
  // string not listed here shows up in present.
  for (const auto& e : ResEnumerate(Program())) {
    if (e.typeId != 6) continue;
    for (UINT i = 0; i < 16; ++i) {
      UINT id = (UINT{e.nameId} - 1) * 16 + i;
      if (ResLoadString(Program(), id)) present.push_back(id);
    }
  }
  std::vector<UINT> wanted;
  for (const auto& [id, text] : expected) wanted.push_back(id);
  // Enumeration and list order differ, so both are sorted before comparing.
  std::sort(present.begin(), present.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(present, wanted);
}

TEST(ProgramResources, AboutDialogTemplate) {
  // The dialog template is looked up under name 100.
  auto dlg = ResLoadDialog(Program(), MAKEINTRESOURCEW(100));
  ASSERT_TRUE(dlg);
  auto raw = Bytes(RT_DIALOG, 100);
  ASSERT_GE(raw.size(), 4u);
  // Version 1 with signature 0xFFFF is the extended template form, which the parsed extended flag
  // must agree with.
  EXPECT_EQ(raw[0] | (raw[1] << 8), 1);       // version
  EXPECT_EQ(raw[2] | (raw[3] << 8), 0xFFFF);  // signature
  EXPECT_TRUE(dlg->extended);
  EXPECT_EQ(dlg->helpId, 0u);
  EXPECT_EQ(dlg->exStyle, 0u);
  EXPECT_EQ(dlg->style, 0x80C800C8u);
  using Box = std::tuple<SHORT, SHORT, SHORT, SHORT>;
  EXPECT_EQ(Box(dlg->x, dlg->y, dlg->cx, dlg->cy), Box(0, 0, 170, 62));
  EXPECT_TRUE(dlg->menu.IsEmpty());
  EXPECT_TRUE(dlg->windowClass.IsEmpty());
  EXPECT_EQ(dlg->caption, u"Quorvane 정보");
  EXPECT_TRUE(dlg->hasFont);
  EXPECT_EQ(dlg->typeface, u"MS Shell Dlg");
  EXPECT_EQ(dlg->pointSize, 9);
  EXPECT_EQ(dlg->weight, 0);
  EXPECT_EQ(dlg->italic, 0);
  EXPECT_EQ(dlg->charset, 1);

  // One expected control; textIsId marks text given as a resource number, which is 128 for the
  // first static control.
  struct Control {
    INT id;
    WORD classAtom;
    bool textIsId;
    WORD textId;
    std::u16string text;
    DWORD style;
    SHORT x, y, cx, cy;
  };
  const std::vector<Control> expected = {
      {-1, kResClassStatic, true, 128, u"", 0x50000003, 14, 14, 21, 20},
      {-1, kResClassStatic, false, 0, u"Quorvane, 버전 1.0", 0x50020080, 42, 14, 114, 8},
      {-1, kResClassStatic, false, 0, u"Copyright (C) 2016", 0x50020000, 42, 26, 114, 8},
      {1, kResClassButton, false, 0, u"확인", 0x50030001, 113, 41, 50, 14},
  };
  ASSERT_EQ(dlg->items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "control " << i);
    const auto& c = dlg->items[i];
    const auto& e = expected[i];
    EXPECT_EQ(c.id, e.id);
    // Every control's class is given as an atom, not a name.
    EXPECT_TRUE(c.windowClass.hasId);
    EXPECT_EQ(c.windowClass.id, e.classAtom);
    EXPECT_EQ(c.text.hasId, e.textIsId);
    if (e.textIsId) {
      EXPECT_EQ(c.text.id, e.textId);
    } else {
      EXPECT_EQ(c.text.name, e.text);
    }
    EXPECT_EQ(c.style, e.style);
    EXPECT_EQ(c.exStyle, 0u);
    EXPECT_EQ(c.helpId, 0u);
    EXPECT_EQ(std::make_tuple(c.x, c.y, c.cx, c.cy), std::make_tuple(e.x, e.y, e.cx, e.cy));
    EXPECT_TRUE(c.creationData.empty());
  }
}

struct IconRow {
  int size;
  int bits;
  bool png;
};

// Checks one icon group's directory entries against the expected rows, then each referenced icon
// image: its stored size, PNG or DIB form, header, and decoded pixels.
void CheckIconGroup(WORD group, const std::vector<IconRow>& expected) {
  auto raw = Bytes(RT_GROUP_ICON, group);
  auto entries = ResParseIconGroup(raw);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "group " << group << " image " << i);
    const auto& e = (*entries)[i];
    const auto& want = expected[i];
    EXPECT_EQ(e.Width(), want.size);
    EXPECT_EQ(e.Height(), want.size);
    // A byte-wide width cannot hold 256, so the directory stores 0 and Width() gives the real
    // size.
    EXPECT_EQ(e.width, want.size == 256 ? 0 : want.size);
    // Only 4-bit images record a colour count, 16; deeper ones store 0.
    EXPECT_EQ(e.colorCount, want.bits == 4 ? 16 : 0);
    EXPECT_EQ(e.reserved, 0);
    EXPECT_EQ(e.planes, 1);
    EXPECT_EQ(e.bitCount, want.bits);

    auto image = Bytes(RT_ICON, e.id);
    // The directory's byte count must match the icon resource it names.
    ASSERT_EQ(image.size(), e.bytesInRes);
    // The first four bytes of the PNG signature.
    const BYTE png[] = {0x89, 'P', 'N', 'G'};
    EXPECT_EQ(image.size() >= 4 && std::memcmp(image.data(), png, 4) == 0, want.png);
    if (!want.png) {
      auto h = ResParseDibHeader(image);
      ASSERT_TRUE(h);
      EXPECT_EQ(h->width, want.size);
      EXPECT_EQ(h->height, 2 * want.size);  // colour rows and mask rows
      EXPECT_EQ(h->bitCount, want.bits);
    }
    auto pixels = ResDecodeIconImage(image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, want.size);
    EXPECT_EQ(pixels->height, want.size);
    // Drawn on a transparent background: some pixels opaque, some not.
    auto opaque = std::count_if(pixels->pixels.begin(), pixels->pixels.end(), [](auto p) { return (p >> 24) == 0xFF; });
    // At least one pixel fully opaque and at least one not.
    EXPECT_GT(opaque, 0);
    EXPECT_LT(opaque, static_cast<long>(pixels->pixels.size()));
  }
}

// Thirteen images: 4-bit and 8-bit at 48, 32, 24 and 16, a 256-pixel PNG, then 32-bit at 48, 32,
// 24 and 16.
TEST(ProgramResources, ApplicationIconGroupHasThirteenImagesInOrder) {
  CheckIconGroup(128, {{48, 4, false},
                       {32, 4, false},
                       {24, 4, false},
                       {16, 4, false},
                       {48, 8, false},
                       {32, 8, false},
                       {24, 8, false},
                       {16, 8, false},
                       {256, 32, true},
                       {48, 32, false},
                       {32, 32, false},
                       {24, 32, false},
                       {16, 32, false}});
}

TEST(ProgramResources, IconGroupsDecodeWholeInDirectoryOrder) {
  const std::vector<std::pair<WORD, std::vector<int>>> groups = {
      {128, {48, 32, 24, 16, 48, 32, 24, 16, 256, 48, 32, 24, 16}},
      {130, {32, 16, 32, 16}},
  };
  for (const auto& [group, sizes] : groups) {
    // A null module searches the whole chain.
    auto images = ResLoadIconGroupImages(nullptr, MAKEINTRESOURCEW(group));
    ASSERT_TRUE(images) << group;
    std::vector<int> widths, heights;
    for (const auto& image : *images) {
      widths.push_back(image.width);
      heights.push_back(image.height);
    }
    EXPECT_EQ(widths, sizes) << group;
    EXPECT_EQ(heights, sizes) << group;
  }
  // Group 129 is not in the inventory, so loading it must fail.
  EXPECT_FALSE(ResLoadIconGroupImages(nullptr, MAKEINTRESOURCEW(129)));
}

TEST(ProgramResources, DocumentIconGroupHasFourImages) {
  CheckIconGroup(130, {{32, 4, false}, {16, 4, false}, {32, 8, false}, {16, 8, false}});
}

TEST(ProgramResources, ApplicationIconShowsRedGreenAndBlueCubesWithWhiteLetters) {
  // Asks group 128 for its 48-pixel, 32-bit image.
  auto pixels = ResLoadIconImage(Program(), MAKEINTRESOURCEW(128), 48, 32);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(pixels->width, 48);
  int red = 0, green = 0, blue = 0, white = 0;
  for (auto p : pixels->pixels) {
    // Only fully opaque pixels are counted.
    if ((p >> 24) != 0xFF) continue;
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Loose thresholds count pixels that are clearly red, green or blue, and exact white for the
    // letters.
    red += r > 150 && g < 80 && b < 80;
    green += g > 120 && r < 80 && b < 80;
    blue += b > 150 && r < 80 && g < 120;
    white += r == 255 && g == 255 && b == 255;
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(green, 100);
  EXPECT_GT(blue, 100);
  EXPECT_GT(white, 30);
}

TEST(ProgramResources, VersionBlock) {
  auto info = ResLoadVersionInfo(Program(), MAKEINTRESOURCEW(1));
  ASSERT_TRUE(info);
  const auto& f = info->fixed;
  const std::vector<std::pair<const char*, DWORD>> fixed = {
      {"signature", f.signature},       {"struct version", f.structVersion},
      {"file version ms", f.fileVersionMS}, {"file version ls", f.fileVersionLS},
      {"product ms", f.productVersionMS}, {"product ls", f.productVersionLS},
      {"flags mask", f.fileFlagsMask},  {"flags", f.fileFlags},
      {"os", f.fileOS},                 {"type", f.fileType},
      {"subtype", f.fileSubtype},       {"date ms", f.fileDateMS},
      {"date ls", f.fileDateLS},
  };
  const std::vector<DWORD> values = {0xFEEF04BD, 0x00010000, 0x00010000, 0x00000001, 0x00010000, 0x00000001, 0x3F,
                                     0,          0x00040004, 1,          0,          0,          0};
  for (std::size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(fixed[i].second, values[i]) << fixed[i].first;

  ASSERT_EQ(info->stringTables.size(), 1u);
  // Key 041204B0 is language 0x0412 and code page 0x04B0 = 1200, matching the single translation
  // checked below.
  EXPECT_EQ(info->stringTables[0].key, u"041204B0");
  // Keys in order; the placeholder values only need to be there.
  const std::vector<std::pair<std::u16string, std::u16string>> strings = {
      {u"CompanyName", u""},          {u"FileDescription", u"Quorvane"},
      {u"FileVersion", u"1.0.0.1"},   {u"InternalName", u"Quorvane.exe"},
      {u"LegalCopyright", u""},       {u"OriginalFilename", u"Quorvane.exe"},
      {u"ProductName", u""},          {u"ProductVersion", u"1.0.0.1"},
  };
  const auto& table = info->stringTables[0].strings;
  ASSERT_EQ(table.size(), strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(table[i].key, strings[i].first);
    if (strings[i].second.empty()) {
      // Placeholder values are only required to be nonempty.
      EXPECT_FALSE(table[i].value.empty()) << "placeholder " << i;
    } else {
      EXPECT_EQ(table[i].value, strings[i].second);
    }
  }
  // The copyright notice names the same company placeholder.
  EXPECT_NE(table[4].value.find(table[0].value), std::u16string::npos);
  // Exactly one translation, Korean with code page 1200.
  ASSERT_EQ(info->translations.size(), 1u);
  EXPECT_EQ(info->translations[0].language, 0x0412);
  EXPECT_EQ(info->translations[0].codePage, 1200);
}

TEST(ProgramResources, ManifestIsUtf8WithTheRequiredElements) {
  // The manifest alone is stored under U.S. English.
  HRSRC found = ResFindExactLanguage(Program(), RT_MANIFEST, MAKEINTRESOURCEW(1), kEnglishUS);
  ASSERT_NE(found, nullptr);
  auto data = static_cast<const char*>(LockResource(LoadResource(Program(), found)));
  std::string text(data, SizeofResource(Program(), found));
  ASSERT_GE(text.size(), 3u);
  // The text starts with the UTF-8 byte order mark.
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  // The pieces in document order.
  const std::vector<std::string> pieces = {
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
      R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
      R"(<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">)",
      "<security>",
      "<requestedPrivileges>",
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
      R"(<application xmlns="urn:schemas-microsoft-com:asm.v3">)",
      "<windowsSettings>",
      R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)",
      "</assembly>",
  };
  // Each piece is searched from where the previous one ended, so they must appear in this order,
  // with anything allowed between them.
  std::size_t at = 0;
  for (const auto& piece : pieces) {
    std::size_t found_at = text.find(piece, at);
    ASSERT_NE(found_at, std::string::npos) << piece;
    at = found_at + piece.size();
  }
  // Neither dependency nor supported-OS elements may appear anywhere.
  EXPECT_EQ(text.find("dependency"), std::string::npos);
  EXPECT_EQ(text.find("supportedOS"), std::string::npos);
}

TEST(ProgramResources, PlatformStringsSitBehindTheProgramsInTheChain) {
  const std::vector<std::pair<UINT, std::u16string>> required = {
      {61443, u"제목 없음"},
      {61700, u"빈 문서를 만들지 못했습니다."},
  };
  // Each required string is found through the default chain and the platform module but not in the
  // program's own image.
  for (const auto& [id, text] : required) {
    EXPECT_EQ(ResLoadString(nullptr, id), text) << id;
    EXPECT_EQ(ResLoadString(ResPlatformModule(), id), text) << id;
    EXPECT_FALSE(ResLoadString(Program(), id)) << id;
  }
  // Every string the platform names exists in Korean; those that name a
  // file or document have the place for it.
  struct PlatformString {
    UINT id;
    bool namesSomething;
  };
  const std::vector<PlatformString> named = {
      {AFX_IDS_OPENFILE, false},           {AFX_IDS_SAVEFILE, false},
      {AFX_IDS_UNTITLED, false},           {AFX_IDS_ALLFILTER, false},
      {AFX_IDS_NO_DISPLAY, false},         {AFX_IDP_FAILED_TO_OPEN_DOC, false},
      {AFX_IDP_FAILED_TO_SAVE_DOC, false}, {AFX_IDP_FAILED_TO_CREATE_DOC, false},
      {AFX_IDP_ASK_TO_SAVE, true},         {AFX_IDP_ASK_TO_REPLACE, true},
      {AFX_IDP_FILE_NOT_FOUND, true},      {AFX_IDP_FILE_ACCESS_DENIED, true},
      {AFX_IDP_FILE_BAD_PATH, true},       {AFX_IDP_FILE_DISKFULL, true},
      {AFX_IDP_ARCH_BADINDEX, true},       {AFX_IDP_ARCH_ENDOFFILE, true},
  };
  for (const auto& s : named) {
    auto text = ResLoadString(ResPlatformModule(), s.id);
    ASSERT_TRUE(text) << s.id;
    // At least one character in the Hangul syllable range 0xAC00 to 0xD7A3.
    EXPECT_TRUE(std::any_of(text->begin(), text->end(), [](char16_t c) { return c >= 0xAC00 && c <= 0xD7A3; }))
        << s.id;
    // Strings that name a file or document must hold the %1 insertion point; the others must not.
    EXPECT_EQ(text->find(u"%1") != std::u16string::npos, s.namesSomething) << s.id;
  }
  // The all-files entry matches files without an extension too.
  EXPECT_EQ(ResLoadString(nullptr, AFX_IDS_ALLFILTER), u"모든 파일 (*)");
  // The program's strings are found through the chain too.
  EXPECT_EQ(ResLoadString(nullptr, 57345), u"준비");
  // Every platform string is at 61440 or above.
  for (const auto& e : ResEnumerate(ResPlatformModule())) {
    // The platform module holds only string blocks, all starting at 61440 or above, which is block
    // 3841 since (3841 - 1) * 16 = 61440.
    EXPECT_EQ(e.typeId, 6);
    EXPECT_GE((UINT{e.nameId} - 1) * 16, 61440u);
  }
}

}  // namespace

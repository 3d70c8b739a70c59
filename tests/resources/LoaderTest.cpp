// The loader's own rules: language fallback, missing resources and strings,
// handles, and the prompt, system-menu and document-type algorithms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResImageBuilder.h"
#include "resources.h"
#include "restemplates.h"

namespace {

std::vector<BYTE> Tag(BYTE b) { return {b, b, b, b}; }

// A registered test image, removed again when the test ends.
class ScopedImage {
 public:
  explicit ScopedImage(std::vector<BYTE> bytes, ResImageRank rank = ResImageRank::Program)
      : bytes_(std::move(bytes)), module_(ResRegisterImage(bytes_.data(), bytes_.size(), rank)) {}
  ~ScopedImage() {
    if (module_) ResUnregisterImage(module_);
  }
  HMODULE module() const { return module_; }

 private:
  std::vector<BYTE> bytes_;
  HMODULE module_;
};

BYTE FirstByte(HMODULE module, HRSRC found) {
  auto data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return data ? data[0] : 0;
}

TEST(ResourceLanguage, FallsBackToNeutralThenToAnyLanguage) {
  // Resource 1 in Korean, neutral and English; resource 2 in Korean and
  // English only; resource 3 only in German; resource 4 neutral and in
  // Korean without a sublanguage.
  ResImageBuilder b;
  b.Add(10, 1, 0x0412, Tag(0xA1)).Add(10, 1, 0x0000, Tag(0xA0)).Add(10, 1, 0x0409, Tag(0xA9));
  b.Add(10, 2, 0x0409, Tag(0xB9)).Add(10, 2, 0x0412, Tag(0xB1));
  b.Add(10, 3, 0x0407, Tag(0xC7));
  b.Add(10, 4, 0x0000, Tag(0xD0)).Add(10, 4, 0x0012, Tag(0xD2));
  ScopedImage image(b.Bytes());
  ASSERT_NE(image.module(), nullptr);

  struct Case {
    WORD name, language;
    BYTE expected;  // first byte of the resource found
    WORD foundLanguage;
  };
  const std::vector<Case> cases = {
      {1, 0x0412, 0xA1, 0x0412},  // exact
      {1, 0x0409, 0xA9, 0x0409},  // exact
      {1, 0x0411, 0xA0, 0x0000},  // missing language: the neutral one
      {1, 0x0000, 0xA0, 0x0000},
      {2, 0x0411, 0xB9, 0x0409},  // no neutral one: the first of any language
      {2, 0x0412, 0xB1, 0x0412},
      {3, 0x0412, 0xC7, 0x0407},
      {4, 0x0412, 0xD2, 0x0012},  // the primary language comes before the neutral one
      {4, 0x0409, 0xD0, 0x0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "name " << c.name << " language " << std::hex << c.language);
    HRSRC found = FindResourceExW(image.module(), RT_RCDATA, MAKEINTRESOURCEW(c.name), c.language);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FirstByte(image.module(), found), c.expected);
    EXPECT_EQ(ResLanguageOf(found), c.foundLanguage);
    EXPECT_EQ(SizeofResource(image.module(), found), 4u);
  }
  // Without fallback, only exact matches.
  EXPECT_EQ(ResFindExactLanguage(image.module(), RT_RCDATA, MAKEINTRESOURCEW(1), 0x0411), nullptr);
  EXPECT_NE(ResFindExactLanguage(image.module(), RT_RCDATA, MAKEINTRESOURCEW(1), 0x0409), nullptr);
  // FindResourceW (name before type) prefers the neutral resource.
  EXPECT_EQ(FirstByte(image.module(), FindResourceW(image.module(), MAKEINTRESOURCEW(1), RT_RCDATA)), 0xA0);
}

TEST(ResourceLookup, MissingResourcesGiveNullNeverACrash) {
  ResImageBuilder b;
  b.Add(10, 1, 0x0412, Tag(1));
  ScopedImage image(b.Bytes());
  ASSERT_NE(image.module(), nullptr);
  HMODULE bogus = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x7777));

  EXPECT_EQ(FindResourceExW(image.module(), RT_RCDATA, MAKEINTRESOURCEW(2), 0x0412), nullptr);  // no such name
  EXPECT_EQ(FindResourceExW(image.module(), RT_MENU, MAKEINTRESOURCEW(1), 0x0412), nullptr);    // no such type
  EXPECT_EQ(FindResourceExW(bogus, RT_RCDATA, MAKEINTRESOURCEW(1), 0x0412), nullptr);           // no such module
  EXPECT_EQ(FindResourceExW(image.module(), nullptr, MAKEINTRESOURCEW(1), 0), nullptr);
  EXPECT_EQ(FindResourceExW(image.module(), RT_RCDATA, nullptr, 0), nullptr);
  EXPECT_EQ(LoadResource(image.module(), nullptr), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(SizeofResource(image.module(), reinterpret_cast<HRSRC>(static_cast<ULONG_PTR>(0x12345))), 0u);
  EXPECT_FALSE(ResLoadMenu(image.module(), MAKEINTRESOURCEW(1)));
  EXPECT_FALSE(ResLoadDialog(image.module(), MAKEINTRESOURCEW(1)));
  EXPECT_FALSE(ResLoadAccelerators(nullptr, MAKEINTRESOURCEW(999)));
  EXPECT_FALSE(ResLoadToolBar(nullptr, MAKEINTRESOURCEW(999)));
  EXPECT_FALSE(ResLoadVersionInfo(nullptr, MAKEINTRESOURCEW(999)));
  EXPECT_FALSE(ResLoadString(image.module(), 5));
}

TEST(ResourceLookup, HandlesDieWithTheirImage) {
  ResImageBuilder b;
  b.Add(10, 1, 0, Tag(9));
  auto bytes = b.Bytes();
  HMODULE module = ResRegisterImage(bytes.data(), bytes.size(), ResImageRank::Program);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceExW(module, RT_RCDATA, MAKEINTRESOURCEW(1), 0);
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(LockResource(loaded), nullptr);
  // A resource does not load through another module's handle.
  EXPECT_EQ(LoadResource(ResProgramModule(), found), nullptr);

  EXPECT_TRUE(ResUnregisterImage(module));
  EXPECT_FALSE(ResUnregisterImage(module));
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_EQ(SizeofResource(module, found), 0u);
  EXPECT_EQ(FindResourceExW(module, RT_RCDATA, MAKEINTRESOURCEW(1), 0), nullptr);
}

TEST(ResourceLookup, StringNamesMatchWithoutCaseAndHashNumbersMatchIds) {
  ResImageBuilder b;
  b.AddNamed(u"PICTURE", u"TOOLBAR", 0, Tag(0x51));
  b.Add(10, 42, 0, Tag(0x42));
  ScopedImage image(b.Bytes());
  ASSERT_NE(image.module(), nullptr);
  const std::vector<std::pair<const char16_t*, const char16_t*>> found = {
      {u"PICTURE", u"TOOLBAR"}, {u"picture", u"Toolbar"}};
  for (const auto& [type, name] : found) {
    HRSRC r = FindResourceExW(image.module(), type, name, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(FirstByte(image.module(), r), 0x51);
  }
  EXPECT_EQ(FindResourceExW(image.module(), u"PICTURE", u"TOOLBARS", 0), nullptr);
  EXPECT_EQ(FindResourceExW(image.module(), u"PICTURE", u"TOOLBA", 0), nullptr);
  EXPECT_EQ(FirstByte(image.module(), FindResourceExW(image.module(), u"#10", u"#42", 0)), 0x42);
  EXPECT_EQ(FindResourceExW(image.module(), u"#10", u"#4x", 0), nullptr);
}

TEST(ResourceChain, ProgramImagesComeBeforePlatformImages) {
  // String 0x7000 (block 0x701) in both a platform and a program image: the
  // program's wins, whatever the order of registration.
  ResImageBuilder platform, program;
  platform.Add(6, 0x701, 0x0412, ResImageBuilder::StringBlock({u"platform", u"only here"}));
  program.Add(6, 0x701, 0x0412, ResImageBuilder::StringBlock({u"program"}));
  ScopedImage p1(platform.Bytes(), ResImageRank::Platform);
  ScopedImage p2(program.Bytes(), ResImageRank::Program);
  ASSERT_NE(p1.module(), nullptr);
  ASSERT_NE(p2.module(), nullptr);
  EXPECT_EQ(ResLoadString(nullptr, 0x7000), u"program");
  EXPECT_EQ(ResLoadString(p1.module(), 0x7000), u"platform");
  // The program's block has no string 0x7001: the chain asks the platform's.
  EXPECT_EQ(ResLoadString(nullptr, 0x7001), u"only here");
  EXPECT_FALSE(ResLoadString(p2.module(), 0x7001));
  EXPECT_EQ(ResLoadString(p1.module(), 0x7001), u"only here");
}

TEST(ResourceLanguage, LoadersAskForKoreanFirst) {
  // The same string block and toolbar in English (stored first), Korean and
  // neutral: the loaders take the Korean ones.
  auto toolbar = [](WORD width) {
    std::vector<BYTE> d;
    for (WORD w : {WORD{1}, width, WORD{15}, WORD{1}, WORD{57600}}) ResImageBuilder::Put16(d, w);
    return d;
  };
  ResImageBuilder b;
  b.Add(6, 1, 0x0409, ResImageBuilder::StringBlock({u"English"}));
  b.Add(6, 1, 0x0412, ResImageBuilder::StringBlock({u"한국어"}));
  b.Add(6, 1, 0x0000, ResImageBuilder::StringBlock({u"neutral"}));
  b.Add(241, 7, 0x0409, toolbar(9)).Add(241, 7, 0x0412, toolbar(16)).Add(241, 7, 0x0000, toolbar(3));
  ScopedImage image(b.Bytes());
  ASSERT_NE(image.module(), nullptr);
  EXPECT_EQ(ResLoadString(image.module(), 0), u"한국어");
  auto bar = ResLoadToolBar(image.module(), MAKEINTRESOURCEW(7));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->width, 16);
}

TEST(StringTable, LoadStringWCopiesCutsAndTerminates) {
  ResImageBuilder b;
  b.Add(6, 1, 0x0412, ResImageBuilder::StringBlock({u"", u"abcdef"}));  // strings 0 and 1
  ScopedImage image(b.Bytes());
  ASSERT_NE(image.module(), nullptr);

  struct Case {
    UINT id;
    int bufferMax;
    int expected;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {1, 16, 6, u"abcdef"},
      {1, 7, 6, u"abcdef"},
      {1, 4, 3, u"abc"},   // cut to fit with its terminator
      {1, 1, 0, u""},
      {0, 16, 0, u""},     // empty string
      {2, 16, 0, u""},     // missing string in an existing block
      {100, 16, 0, u""},   // missing block
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " max " << c.bufferMax);
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(image.module(), c.id, buffer, c.bufferMax), c.expected);
    EXPECT_EQ(std::u16string(buffer), c.text);
  }
  // bufferMax 0: a pointer to the resource's own characters.
  LPCWSTR direct = nullptr;
  EXPECT_EQ(LoadStringW(image.module(), 1, reinterpret_cast<LPWSTR>(&direct), 0), 6);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(std::u16string(direct, 6), u"abcdef");
  EXPECT_EQ(LoadStringW(image.module(), 1, nullptr, 10), 0);
}

TEST(CommandPrompts, SplitAtTheFirstLineFeed) {
  struct Case {
    std::u16string text;
    std::u16string prompt;
    std::optional<std::u16string> tooltip;
  };
  const std::vector<Case> cases = {
      {u"새 문서를 만듭니다.\n새로 만들기", u"새 문서를 만듭니다.", u"새로 만들기"},
      {u"현재 문서를 엽니다.", u"현재 문서를 엽니다.", std::nullopt},  // no line feed: no tooltip
      {u"prompt\ntip\nmore", u"prompt", u"tip"},                        // the tooltip stops at a further line feed
      {u"\ntip only", u"", u"tip only"},
      {u"prompt\n", u"prompt", u""},
      {u"", u"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto split = ResSplitPrompt(c.text);
    EXPECT_EQ(split.prompt, c.prompt);
    EXPECT_EQ(split.tooltip, c.tooltip);
  }
}

TEST(CommandPrompts, LoadingReadsAtMost255CharactersAndMissingGivesEmpty) {
  std::u16string longPrompt(300, u'가');
  std::u16string longPromptWithTip = std::u16string(250, u'a') + u"\n" + std::u16string(20, u'b');
  ResImageBuilder b;
  b.Add(6, 1, 0x0412, ResImageBuilder::StringBlock({u"", u"상태\n도움말", longPrompt, longPromptWithTip}));
  ScopedImage image(b.Bytes());
  ASSERT_NE(image.module(), nullptr);

  struct Case {
    UINT id;
    std::u16string prompt;
    std::optional<std::u16string> tooltip;
  };
  const std::vector<Case> cases = {
      {1, u"상태", u"도움말"},
      {2, std::u16string(255, u'가'), std::nullopt},
      // Characters beyond 255 are never read: the tooltip is cut with them.
      {3, std::u16string(250, u'a'), std::u16string(4, u'b')},
      {0, u"", std::nullopt},   // empty string
      {9, u"", std::nullopt},   // missing string
  };
  for (const auto& c : cases) {
    auto prompt = ResLoadCommandPrompt(image.module(), c.id);
    EXPECT_EQ(prompt.prompt, c.prompt) << c.id;
    EXPECT_EQ(prompt.tooltip, c.tooltip) << c.id;
  }
  // The program's own commands, through the chain.
  auto fileNew = ResLoadCommandPrompt(nullptr, 57600);
  EXPECT_EQ(fileNew.prompt, u"새 문서를 만듭니다.");
  EXPECT_EQ(fileNew.tooltip, u"새로 만들기");
  auto mru = ResLoadCommandPrompt(nullptr, 57620);
  EXPECT_EQ(mru.prompt, u"현재 문서를 엽니다.");
  EXPECT_FALSE(mru.tooltip);
  auto print = ResLoadCommandPrompt(nullptr, 57607);  // has no string
  EXPECT_EQ(print.prompt, u"");
  EXPECT_FALSE(print.tooltip);
}

TEST(CommandPrompts, TooltipsShowAtMost79Characters) {
  const std::vector<std::pair<std::size_t, std::size_t>> lengths = {{0, 0}, {5, 5}, {79, 79}, {80, 79}, {200, 79}};
  for (const auto& [length, shown] : lengths) {
    std::u16string tip;
    for (std::size_t i = 0; i < length; ++i) tip.push_back(static_cast<char16_t>(u'A' + i % 26));
    EXPECT_EQ(ResTooltipDisplayText(tip), tip.substr(0, shown)) << length;
  }
}

TEST(SystemMenuPrompts, NineCommandsMapToTheirStrings) {
  const std::vector<std::pair<UINT, UINT>> cases = {
      {0xF000, 61184}, {0xF010, 61185}, {0xF020, 61186}, {0xF030, 61187}, {0xF040, 61188},
      {0xF050, 61189}, {0xF060, 61190}, {0xF120, 61202}, {0xF130, 61203},
  };
  for (const auto& [command, id] : cases) {
    EXPECT_EQ(ResSystemCommandPromptId(command), id) << std::hex << command;
    EXPECT_TRUE(ResLoadString(nullptr, ResSystemCommandPromptId(command))) << std::hex << command;
  }
  EXPECT_EQ(ResLoadString(nullptr, ResSystemCommandPromptId(0xF060)),
            u"문서를 저장할 것인지 확인하고 활성 창을 닫습니다.");
  // The low four bits do not matter; outside the range there is no prompt.
  const std::vector<std::pair<UINT, UINT>> edges = {
      {0xF061, 61190}, {0xF1EF, 0xEF1E}, {0xF1F0, 0}, {0xEFFF, 0}, {0, 0}, {57600, 0}};
  for (const auto& [command, id] : edges) EXPECT_EQ(ResSystemCommandPromptId(command), id) << std::hex << command;
}

TEST(DocumentType, FieldsAreCutAtEveryLineFeed) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> fields;
  };
  const std::vector<Case> cases = {
      {u"Quorvane\n\nQuorvane\n\n\nQuorvane.Document\nQuorvane.Document",
       {u"Quorvane", u"", u"Quorvane", u"", u"", u"Quorvane.Document", u"Quorvane.Document"}},
      {u"a", {u"a"}},
      {u"\n", {u"", u""}},
      {u"a\n\n\nb\n", {u"a", u"", u"", u"b", u""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ResSplitDocTypeFields(c.text), c.fields);

  // The program's document-type string, as the template reads it.
  auto text = ResLoadString(nullptr, 128);
  ASSERT_TRUE(text);
  auto fields = ResSplitDocTypeFields(*text);
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[0], u"Quorvane");  // window title
  EXPECT_EQ(fields[1], u"");          // document name: a new document is untitled
  EXPECT_EQ(fields[6], u"Quorvane.Document");
}

}  // namespace

// Shaping: the caption in the default face, fallback faces, degenerate input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text/Face.h"
#include "text/FontEngine.h"

namespace {

using gdi::text::GlyphMask;
using gdi::text::resolveFace;

const std::u16string kCaption = u"화면 깜빡임 답안2 : CCustomDC활용";

bool inked(const GlyphMask* mask) {
  return mask && mask->width > 0 && mask->height > 0 &&
         std::any_of(mask->coverage.begin(), mask->coverage.end(), [](auto c) { return c > 0; });
}

TEST(TextShaping, CaptionInTheDefaultFace) {
  ASSERT_EQ(kCaption.size(), 24u);
  auto face = resolveFace(gdi::text::defaultGuiFont());
  EXPECT_TRUE(face->covers(kCaption.data(), int(kCaption.size())));

  const gdi::text::ShapedRun run = face->shape(kCaption.data(), int(kCaption.size()));
  ASSERT_EQ(run.glyphs.size(), 24u);
  EXPECT_GT(run.advance, 0);
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(run.glyphs[i].mask, nullptr);
    EXPECT_EQ(run.glyphs[i].y, 0);
    if (i > 0) {
      EXPECT_GT(run.glyphs[i].x, run.glyphs[i - 1].x);
    }
    const char16_t c = kCaption[i];
    if (c >= 0xAC00 && c <= 0xD7A3) {
      EXPECT_TRUE(inked(run.glyphs[i].mask));
      // Masks sit on the baseline within the face's cell.
      EXPECT_LE(run.glyphs[i].mask->top, face->metrics().ascent);
      EXPECT_LE(run.glyphs[i].mask->height - run.glyphs[i].mask->top, face->metrics().descent);
    }
  }
  EXPECT_GT(run.advance, run.glyphs.back().x);
  EXPECT_FALSE(inked(run.glyphs[2].mask));  // the space

  // The cached run is identical: same masks, same positions.
  const gdi::text::ShapedRun again = face->shape(kCaption.data(), int(kCaption.size()));
  ASSERT_EQ(again.glyphs.size(), run.glyphs.size());
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    EXPECT_EQ(again.glyphs[i].mask, run.glyphs[i].mask);
    EXPECT_EQ(again.glyphs[i].x, run.glyphs[i].x);
  }
  EXPECT_EQ(again.advance, run.advance);
}

// Georgian letters are absent from Noto Sans CJK but present in DejaVu.
TEST(TextShaping, CharactersThePrimaryFaceLacksComeFromAFallback) {
  auto shared = resolveFace(gdi::text::defaultGuiFont());
  auto* face = dynamic_cast<gdi::text::Face*>(shared.get());
  ASSERT_NE(face, nullptr);
  const std::u16string mixed = u"가ანი나";
  EXPECT_FALSE(face->covers(mixed.data(), int(mixed.size())));
  EXPECT_TRUE(face->covers(u"가나", 2));
  EXPECT_EQ(face->faceFor(u'가'), face);
  gdi::text::Face* georgian = face->faceFor(u'ა');
  ASSERT_NE(georgian, face);
  EXPECT_TRUE(georgian->hasGlyph(u'ა'));
  EXPECT_EQ(georgian->pixelSize(), face->pixelSize());

  const gdi::text::ShapedRun run = face->shape(mixed.data(), int(mixed.size()));
  ASSERT_EQ(run.glyphs.size(), mixed.size());
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(inked(run.glyphs[i].mask));
    if (i > 0) {
      EXPECT_GT(run.glyphs[i].x, run.glyphs[i - 1].x);
    }
  }
  // A code point no font has keeps the primary face's missing glyph, which
  // differs from every fallback-drawn letter.
  const gdi::text::ShapedRun missing = face->shape(u"\u0378", 1);
  ASSERT_EQ(missing.glyphs.size(), 1u);
  for (int i = 1; i <= 3; ++i) EXPECT_NE(run.glyphs[i].mask, missing.glyphs[0].mask);
  EXPECT_EQ(face->faceFor(0x0378), face);
}

TEST(TextShaping, DegenerateInputGivesEmptyOrSafeRuns) {
  auto face = resolveFace(gdi::text::defaultGuiFont());
  const char16_t text[] = u"abc";
  struct Case {
    const char16_t* text;
    int count;
  };
  for (Case c : {Case{nullptr, 0}, Case{nullptr, 5}, Case{text, 0}, Case{text, -1}, Case{nullptr, -7}}) {
    const gdi::text::ShapedRun run = face->shape(c.text, c.count);
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(run.advance, 0);
    EXPECT_TRUE(face->covers(c.text, c.count));
  }
  // Lone surrogates are replaced, not read past.
  for (std::u16string bad : {std::u16string(u"\xD800"), std::u16string(u"a\xDC00z"),
                             std::u16string(u"\xDBFF\xDBFF"), std::u16string(u"x\xD83D")}) {
    const gdi::text::ShapedRun run = face->shape(bad.data(), int(bad.size()));
    EXPECT_EQ(run.glyphs.size(), bad.size());
    for (const auto& glyph : run.glyphs) EXPECT_NE(glyph.mask, nullptr);
  }
  // A surrogate pair is one character.
  const std::u16string pair = u"\U0001D400";
  EXPECT_EQ(face->shape(pair.data(), int(pair.size())).glyphs.size(), 1u);
}

// Shaping the same text again hands out the cached run itself; the cache
// answers by content, not by where the caller's text lives, and stays bounded.
TEST(TextShaping, RepeatedTextSharesOneCachedRunFoundByContent) {
  auto shared = resolveFace(gdi::text::defaultGuiFont());
  auto* face = dynamic_cast<gdi::text::Face*>(shared.get());
  ASSERT_NE(face, nullptr);
  std::u16string text = u"run cache";
  const auto first = face->shapeShared(text.data(), int(text.size()));
  const std::u16string copy = text;
  EXPECT_EQ(face->shapeShared(copy.data(), int(copy.size())), first) << "same content elsewhere";
  EXPECT_EQ(face->shapeShared(text.data(), int(text.size())), first);

  // The same buffer with other content, or a shorter count: other runs.
  text[0] = u'b';
  const auto changed = face->shapeShared(text.data(), int(text.size()));
  EXPECT_NE(changed, first);
  EXPECT_NE(changed->glyphs.front().mask, first->glyphs.front().mask);
  const auto shorter = face->shapeShared(text.data(), 3);
  EXPECT_EQ(shorter->glyphs.size(), 3u);
  text[0] = u'r';
  EXPECT_EQ(face->shapeShared(text.data(), int(text.size())), first);

  // Many distinct strings: the cache stays within its bound, and a run
  // shaped again after being dropped is the same as before.
  for (int i = 0; i < 600; ++i) {
    const std::u16string other = u"line " + std::u16string(1, char16_t(u'A' + i % 26)) +
                                 std::u16string(1, char16_t(u'a' + i / 26));
    face->shapeShared(other.data(), int(other.size()));
    ASSERT_LE(face->cachedRuns(), 256u);
  }
  const auto again = face->shapeShared(text.data(), int(text.size()));
  ASSERT_EQ(again->glyphs.size(), first->glyphs.size());
  for (std::size_t i = 0; i < again->glyphs.size(); ++i) {
    EXPECT_EQ(again->glyphs[i].mask, first->glyphs[i].mask);
    EXPECT_EQ(again->glyphs[i].x, first->glyphs[i].x);
  }
  EXPECT_EQ(again->advance, first->advance);
}

}  // namespace

// Face resolution: the default faces, sizing, sharing and the font-less face.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/FaceRegistry.h"
#include "text/FontEngine.h"

namespace {

using gdi::text::resolveFace;

// Builds a logical font with only height, weight and face name set and everything else zeroed. For
// example, fontOf(-13) asks for a 13-unit em at normal weight with an empty name.
LOGFONTW fontOf(LONG height, LONG weight = FW_NORMAL, const char16_t* name = u"") {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  // Copies at most LF_FACESIZE - 1 characters, so the last slot stays zero and the name stays
  // terminated. A longer name is cut short.
  for (int i = 0; name[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = name[i];
  return font;
}

// Both stock fonts leave the face name empty, so each resolves to a default family whose name must
// contain "CJK". Only weight and height tell them apart.
TEST(TextFace, StockFontsAreTheDefaultFaceAtTheirSizes) {
  const LOGFONTW system = gdi::text::defaultSystemFont();
  const LOGFONTW gui = gdi::text::defaultGuiFont();
  EXPECT_EQ(system.lfHeight, -16);
  EXPECT_EQ(system.lfWeight, FW_BOLD);
  EXPECT_EQ(system.lfFaceName[0], u'\0');
  EXPECT_EQ(gui.lfHeight, -12);
  EXPECT_EQ(gui.lfWeight, FW_NORMAL);
  EXPECT_EQ(gui.lfFaceName[0], u'\0');

  auto bold = resolveFace(system);
  auto regular = resolveFace(gui);
  EXPECT_NE(bold->familyName().find("CJK"), std::string::npos) << bold->familyName();
  EXPECT_NE(regular->familyName().find("CJK"), std::string::npos) << regular->familyName();
  EXPECT_GE(bold->metrics().weight, FW_BOLD);
  EXPECT_LT(regular->metrics().weight, FW_BOLD);
}

TEST(TextFace, CharacterHeightAndCellHeightSizing) {
  for (int size : {9, 12, 13, 16, 20, 24, 32, 48}) {
    SCOPED_TRACE(size);
    // Negative: the em is the size, the cell (with internal leading) is taller.
    const gdi::text::FaceMetrics em = resolveFace(fontOf(-size))->metrics();
    EXPECT_EQ(em.height, em.ascent + em.descent);
    EXPECT_GT(em.height, size);
    // A negative height fixes the em, so internal leading is whatever the cell adds beyond it. For
    // size 12 with a 14-unit cell, that is 2.
    EXPECT_EQ(em.internalLeading, em.height - size);
    EXPECT_GT(em.ascent, em.descent);
    EXPECT_GT(em.averageCharWidth, 0);
    EXPECT_GE(em.maxCharWidth, em.averageCharWidth);
    // Positive: the cell is the size.
    const gdi::text::FaceMetrics cell = resolveFace(fontOf(size))->metrics();
    // A positive height names the cell, which may land one unit off after rounding. The em, which
    // is the cell minus its leading, stays below the size.
    EXPECT_NEAR(cell.height, size, 1);
    EXPECT_LT(cell.height - cell.internalLeading, size);
  }
}

TEST(TextFace, SameLogicalFontSharesOneFace) {
  const LOGFONTW font = fontOf(-14);
  auto first = resolveFace(font);
  EXPECT_EQ(first.get(), resolveFace(font).get());
  // Different logical fonts that land on the same file and size share it too.
  LOGFONTW underlined = font;
  underlined.lfUnderline = 1;
  EXPECT_EQ(first.get(), resolveFace(underlined).get());
  EXPECT_NE(first.get(), resolveFace(fontOf(-15)).get());
  EXPECT_NE(first.get(), resolveFace(fontOf(-14, FW_BOLD)).get());
}

TEST(TextFace, NamedFaceResolvesToAnInstalledFace) {
  for (const char16_t* name : {u"MS Shell Dlg", u"Tahoma", u"No Such Face Anywhere"}) {
    auto face = resolveFace(fontOf(-13, FW_NORMAL, name));
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->familyName().empty());
    // Even an unknown name must yield some installed face that can shape plain Latin text.
    EXPECT_FALSE(face->shape(u"OK", 2).glyphs.empty());
  }
}

TEST(TextFace, ExtremeHeightsAndWeightsAreClamped) {
  struct Case {
    LONG height;
    LONG weight;
  };
  // Extreme and out-of-range values must still give a face with a height from 1 to 4096 that
  // shapes one Hangul syllable to one glyph.
  for (Case c : {Case{INT32_MIN, FW_NORMAL}, Case{INT32_MAX, FW_NORMAL}, Case{-1, -5}, Case{1, 5000}}) {
    SCOPED_TRACE(c.height);
    auto face = resolveFace(fontOf(c.height, c.weight));
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->metrics().height, 0);
    EXPECT_LE(face->metrics().height, 4096);
    EXPECT_EQ(face->shape(u"가", 1).glyphs.size(), 1u);
  }
}

TEST(TextFace, MissingFontFileGivesAFontlessFace) {
  gdi::text::FaceLocation missing;
  missing.file = "/nonexistent/font.ttf";
  // Both size requests, 20 and 10, must give a face whose height is exactly the number asked for.
  for (auto [request, expectedHeight] :
       {std::pair{gdi::text::SizeRequest{20, false}, 20}, std::pair{gdi::text::SizeRequest{10, true}, 10}}) {
    auto face = gdi::text::FaceRegistry::instance().openFile(missing, request, FW_NORMAL);
    ASSERT_NE(face, nullptr);
    const gdi::text::FaceMetrics& metrics = face->metrics();
    EXPECT_EQ(metrics.height, expectedHeight);
    // Ascent is four fifths of the height, rounded to nearest. For 20 that is (80 + 2) / 5 = 16,
    // and for 10 it is 42 / 5 = 8.
    EXPECT_EQ(metrics.ascent, (expectedHeight * 4 + 2) / 5);
    EXPECT_EQ(metrics.ascent + metrics.descent, metrics.height);
    const gdi::text::ShapedRun run = face->shape(u"abc", 3);
    // With no font file, nothing shapes, advances or counts as covered.
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(run.advance, 0);
    EXPECT_FALSE(face->covers(u"abc", 3));
  }
}

}  // namespace

// The scene, read back pixel by pixel from a window-format surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSurface.h"
#include "view/QuorvaneView.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kWidth = 1240;
constexpr int kHeight = 600;

// A view without a window, attached to a plain document: OnDraw needs no
// more than that.
class SceneTest : public testing::Test {
 protected:
  SceneTest() : m_view(static_cast<CQuorvaneView*>(RUNTIME_CLASS(CQuorvaneView)->CreateObject())) {
    m_document.AddView(m_view.get());
  }

  void draw(int angle, int shift, COLORREF background = kWhite) {
    m_view->m_nSpokeAngle = angle;
    m_view->m_nStripeShift = shift;
    m_target.fill(kRed);
    m_target.dc().SetBkColor(background);
    m_view->OnDraw(&m_target.dc());
  }
  COLORREF at(int x, int y) const { return m_target.pixel(x, y); }

  CDocument m_document;
  std::unique_ptr<CQuorvaneView> m_view;
  TestSurface m_target{kWidth, kHeight};
};

TEST_F(SceneTest, WithoutADocumentNothingIsMadeOrDrawn) {
  m_document.RemoveView(m_view.get());
  const auto before = liveObjects();
  draw(0, 0);
  EXPECT_EQ(liveObjects(), before);
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_EQ(at(x, y), kRed) << x << "," << y;
}

TEST_F(SceneTest, BandsAreWhiteInsideAThreeUnitBlackOutline) {
  draw(0, 0);
  struct Band {
    int top;
    int bottom;
  };
  for (const Band band : {Band{150, 250}, Band{450, 550}}) {
    const int x = 725;  // between two stripes
    // Top edge: the path at the top row, three pixels thick.
    EXPECT_EQ(at(x, band.top - 2), kWhite);
    for (int y = band.top - 1; y <= band.top + 1; ++y) EXPECT_EQ(at(x, y), kBlack) << y;
    EXPECT_EQ(at(x, band.top + 2), kWhite);
    // Bottom edge: the path at the last row inside, bottom - 1.
    EXPECT_EQ(at(x, band.bottom - 3), kWhite);
    for (int y = band.bottom - 2; y <= band.bottom; ++y) EXPECT_EQ(at(x, y), kBlack) << y;
    EXPECT_EQ(at(x, band.bottom + 1), kWhite);
    const int y = band.top + 50;
    for (int dx = -1; dx <= 1; ++dx) {
      EXPECT_EQ(at(500 + dx, y), kBlack);
      EXPECT_EQ(at(1199 + dx, y), kBlack);
    }
    EXPECT_EQ(at(497, y), kWhite);
    EXPECT_EQ(at(1201, y), kWhite);
    EXPECT_EQ(at(x, y), kWhite);
  }
}

TEST_F(SceneTest, StripesStandFiftyUnitsApartAndShiftBy25) {
  for (const int shift : {0, 25}) {
    draw(0, shift);
    for (const int y : {200, 500}) {
      for (int k = 0; k < 14; ++k) {
        const int x = 500 + 50 * k + shift;
        EXPECT_EQ(at(x, y), kBlack) << "stripe " << k << " shift " << shift;
        if (k > 0 || shift > 0) {
          EXPECT_EQ(at(x - 1, y), kWhite) << "stripe " << k << " shift " << shift;
          EXPECT_EQ(at(x + 1, y), kWhite) << "stripe " << k << " shift " << shift;
        }
      }
      // Where the other shift puts its stripes there is nothing.
      const int other = 25 - shift;
      EXPECT_EQ(at(550 + other, y), kWhite) << shift;
      EXPECT_EQ(at(1175 - shift, y), kWhite) << "where the other shift has its last stripe, shift " << shift;
      // A fifteenth stripe would stand at 1200 + shift: in the outline at
      // shift 0, outside the band at 25.
      if (shift == 25) EXPECT_EQ(at(1225, y), kWhite) << "no stripe beyond the fourteenth";
    }
  }
}

// Every stripe runs the band's full height, from its top edge to the row
// above its bottom edge, and not beyond the outline.
TEST_F(SceneTest, StripesSpanTheirBandsFromTopToBottom) {
  draw(0, 25);
  struct Band {
    int top;
    int bottom;
  };
  for (const Band band : {Band{150, 250}, Band{450, 550}}) {
    for (int k = 0; k < 14; ++k) {
      const int x = 525 + 50 * k;
      for (int y = band.top; y < band.bottom; ++y) ASSERT_EQ(at(x, y), kBlack) << "stripe " << k << " y " << y;
      EXPECT_EQ(at(x, band.top - 3), kWhite) << "stripe " << k;
      EXPECT_EQ(at(x, band.bottom + 2), kWhite) << "stripe " << k;
    }
  }
}

// Both diagonals of the cross, three pixels wide, between the spokes.
TEST_F(SceneTest, CrossHasBothDiagonalsWithTheWidePen) {
  draw(0, 0);
  struct Diagonal {
    const char* name;
    POINT start;
    int stepX;  // +1: down to the right, -1: down to the left
  };
  for (const Diagonal d : {Diagonal{"first", {200, 150}, 1}, Diagonal{"second", {300, 150}, -1}}) {
    SCOPED_TRACE(d.name);
    for (int t = 25; t <= 75; ++t) {
      if (t > 45 && t < 55) continue;  // where the two cross
      const int x = d.start.x + d.stepX * t, y = d.start.y + t;
      EXPECT_EQ(at(x, y), kBlack) << t;
      EXPECT_EQ(at(x + 1, y), kBlack) << t;  // 0.7 from the centre line
      EXPECT_EQ(at(x - 1, y), kBlack) << t;
      EXPECT_EQ(at(x + 3, y), kWhite) << t;  // 2.1 away: outside the pen
      EXPECT_EQ(at(x - 3, y), kWhite) << t;
    }
  }
}

TEST_F(SceneTest, MarkerSquaresAreGreenAndYellowWithAThinOutline) {
  draw(0, 0);
  struct Square {
    int top;
    COLORREF fill;
  };
  for (const Square s : {Square{120, RGB(0, 255, 0)}, Square{420, RGB(255, 255, 0)}}) {
    EXPECT_EQ(at(860, s.top + 10), s.fill);
    EXPECT_EQ(at(851, s.top + 1), s.fill);
    EXPECT_EQ(at(868, s.top + 18), s.fill);
    EXPECT_EQ(at(850, s.top), kBlack);
    EXPECT_EQ(at(869, s.top + 19), kBlack);
    EXPECT_EQ(at(870, s.top + 10), kWhite);  // right and bottom edges excluded
    EXPECT_EQ(at(860, s.top + 20), kWhite);
  }
}

TEST_F(SceneTest, CaptionIsBlackOnTheBackgroundColour) {
  const COLORREF background = RGB(200, 220, 240);
  draw(0, 0, background);
  int black = 0;
  int other = 0;
  for (int y = 10; y < 40; ++y) {
    for (int x = 10; x < 400; ++x) {
      const COLORREF c = at(x, y);
      if (c == kBlack) ++black;
      // Anti-aliased edges blend black into the background: grey-blue, never
      // white or red.
      if (c != background && c != kBlack) {
        ++other;
        EXPECT_LE(GetRValue(c), GetRValue(background));
        EXPECT_LE(GetBValue(c), GetBValue(background));
      }
    }
  }
  EXPECT_GT(black, 100);
  EXPECT_GT(other, 0);
  EXPECT_EQ(at(9, 12), background);
  EXPECT_EQ(at(600, 60), background);  // the frame's fill uses the same colour
}

// The caption is exactly its text at (10, 10) in the default font: the same
// pixels as that text drawn there directly, on the same background.
TEST_F(SceneTest, CaptionIsItsTextAtTenTen) {
  const COLORREF background = RGB(200, 220, 240);
  draw(0, 0, background);
  TestSurface reference(kWidth, kHeight);
  reference.fill(background);
  reference.dc().SetBkColor(background);
  const std::u16string caption = u"화면 깜빡임 답안2 : CCustomDC활용";
  ASSERT_EQ(caption.size(), 24u);
  ::TextOutW(reference.dc().m_hDC, 10, 10, reinterpret_cast<LPCWSTR>(caption.c_str()), int(caption.size()));
  // Everything above the marker squares and bands is the caption's.
  const RECT captionArea{0, 0, kWidth, 115};
  EXPECT_TRUE(m_target.sameAs(reference, captionArea));
  EXPECT_NE(reference.pixel(20, 20), background) << "the reference drew text";
}

struct SpokeCase {
  int angle;
  int dx;
  int dy;
};

void PrintTo(const SpokeCase& c, std::ostream* os) { *os << "angle " << c.angle; }

class SpokeTest : public SceneTest, public testing::WithParamInterface<SpokeCase> {};

// One spoke, checked at both ends: the start pixel is drawn and the one
// before it is not, the end pixel is not drawn (lines stop short of it).
// The corner is chosen so that neither end touches a diagonal of the cross.
TEST_P(SpokeTest, SpokeEndsFollowTheTruncatedOffsets) {
  const SpokeCase c = GetParam();
  draw(c.angle, 0);
  const bool alongFirstDiagonal = (c.dx > 0) == (c.dy > 0) && c.dx != 0 && c.dy != 0;
  const POINT corner = alongFirstDiagonal ? POINT{300, 150} : POINT{200, 150};
  const POINT start{corner.x - c.dx, corner.y - c.dy};
  const POINT end{corner.x + c.dx, corner.y + c.dy};
  const bool xMajor = std::abs(c.dx) >= std::abs(c.dy);
  const POINT beforeStart = xMajor ? POINT{start.x - (c.dx > 0 ? 1 : -1), start.y}
                                   : POINT{start.x, start.y - (c.dy > 0 ? 1 : -1)};
  EXPECT_EQ(at(start.x, start.y), kBlack) << "angle " << c.angle;
  EXPECT_EQ(at(beforeStart.x, beforeStart.y), kWhite) << "angle " << c.angle;
  EXPECT_EQ(at(end.x, end.y), kWhite) << "angle " << c.angle;
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SpokeTest,
    testing::Values(SpokeCase{0, 0, 20}, SpokeCase{24, 8, 18}, SpokeCase{48, 14, 13}, SpokeCase{72, 19, 6},
                    SpokeCase{96, 19, -2}, SpokeCase{120, 17, -9}, SpokeCase{144, 11, -16}, SpokeCase{168, 4, -19},
                    SpokeCase{192, -4, -19}, SpokeCase{216, -11, -16}, SpokeCase{240, -17, -10},
                    SpokeCase{264, -19, -2}, SpokeCase{288, -19, 6}, SpokeCase{312, -14, 13}, SpokeCase{336, -8, 18},
                    // Off the animation's steps: the factor's shortfall shows.
                    SpokeCase{90, 19, 0}, SpokeCase{180, 0, -19}),
    [](const testing::TestParamInfo<SpokeCase>& info) { return "angle" + std::to_string(info.param.angle); });

TEST_F(SceneTest, AllFourSpokesTurnTogether) {
  draw(90, 0);
  for (const POINT corner : {POINT{200, 150}, POINT{300, 150}, POINT{200, 250}, POINT{300, 250}}) {
    EXPECT_EQ(at(corner.x - 19, corner.y), kBlack);
    EXPECT_EQ(at(corner.x - 20, corner.y), kWhite);
    EXPECT_EQ(at(corner.x + 18, corner.y), kBlack);
    EXPECT_EQ(at(corner.x + 19, corner.y), kWhite);
  }
}

TEST_F(SceneTest, SmallerPaintAreaKeepsCoordinatesAndDropsTheRest) {
  draw(24, 25);
  TestSurface full(kWidth, kHeight);
  full.fill(kRed);
  {
    // Reference: the whole frame.
    m_view->OnDraw(&full.dc());
  }
  const RECT area{600, 100, 900, 300};
  m_target.fill(kRed);
  m_target.clipTo(area);
  m_view->OnDraw(&m_target.dc());
  EXPECT_TRUE(m_target.sameAs(full, area));
  EXPECT_EQ(at(599, 150), kRed);
  EXPECT_EQ(at(900, 200), kRed);
  EXPECT_EQ(at(700, 99), kRed);
  EXPECT_EQ(at(700, 300), kRed);
}

TEST_F(SceneTest, RepaintingWithTheSameValuesGivesTheSameFrame) {
  draw(48, 25);
  TestSurface again(kWidth, kHeight);
  again.fill(kRed);
  m_view->OnDraw(&again.dc());
  EXPECT_TRUE(m_target.sameAs(again, RECT{0, 0, kWidth, kHeight}));
}

TEST_F(SceneTest, AThousandPaintsLeaveNoObjectBehind) {
  draw(0, 0);
  AfxDeleteTempObjects();
  const auto before = liveObjects();
  for (int i = 0; i < 1000; ++i) {
    m_view->m_nSpokeAngle = (24 * i) % 360;
    m_view->m_nStripeShift = (i % 2) * 25;
    m_view->OnDraw(&m_target.dc());
  }
  AfxDeleteTempObjects();
  EXPECT_EQ(liveObjects(), before);
}

}  // namespace

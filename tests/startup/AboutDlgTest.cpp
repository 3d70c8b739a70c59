// The About box: built from its template each time it opens, modal over the
// main window, closed by its button, Enter, Escape or the close box, with
// the main window's timers still running behind it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>

#include "DialogHost.h"
#include "DialogUnits.h"
#include "ProcessUntil.h"
#include "app/AboutDlg.h"
#include "hostwidget.h"
#include "restemplates.h"

namespace {

// The main window, with a 10 ms timer like the animation's.
class TickingWnd : public CWnd {
 public:
  int ticks = 0;

 protected:
  afx_msg void OnTimer(UINT_PTR) { ++ticks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TickingWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

constexpr int kStillOpen = -2;

class AboutApp : public CWinApp {
 public:
  AboutApp() : CWinApp(u"Quorvane") {}
};

class AboutBox : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), u"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                                nullptr, 0));
    m_main.ShowWindow(SW_SHOW);
    m_app.m_pMainWnd = &m_main;
    m_main.SetTimer(200, 10, nullptr);
  }
  void TearDown() override {
    m_app.m_pMainWnd = nullptr;
    if (m_main.GetSafeHwnd()) m_main.DestroyWindow();
    QvProcessEvents(0);
  }

  // Runs DoModal; `whileOpen` runs from inside the dialog's loop, once it is up.
  INT_PTR runModal(CAboutDlg& dlg, const std::function<void(afx_detail::DialogHost*)>& whileOpen) {
    QTimer::singleShot(0, [&] {
      afx_detail::DialogHost* host = dlg.GetHostDialog();
      ASSERT_NE(host, nullptr);
      // A dialog that does not close the way it should still ends the test.
      QTimer::singleShot(scaledMs(3000), host, [host] { host->done(kStillOpen); });
      whileOpen(host);
    });
    return dlg.DoModal();
  }

  AboutApp m_app;
  TickingWnd m_main;
};

struct CloseWay {
  const char* name;
  std::function<void(afx_detail::DialogHost*)> close;
  INT_PTR result;
};

void PrintTo(const CloseWay& c, std::ostream* os) { *os << c.name; }

class AboutBoxCloses : public AboutBox, public testing::WithParamInterface<CloseWay> {};

TEST_P(AboutBoxCloses, ReturnsToTheMainWindowWhileItsTimerRuns) {
  CAboutDlg dlg;
  int ticksAtOpen = -1;
  int ticksAtClose = -1;
  QPointer<afx_detail::DialogHost> seen;
  const INT_PTR result = runModal(dlg, [&](afx_detail::DialogHost* host) {
    seen = host;
    EXPECT_TRUE(host->isModal());
    EXPECT_EQ(host->parentWidget(), QvTopLevelWidget(m_main.GetSafeHwnd())) << "over the main window";
    ticksAtOpen = m_main.ticks;
    // Only the dialog's own loop runs meanwhile: it closes the box once the
    // main window has seen five more ticks (or the box stays open until the
    // three-second guard ends it, and the test fails).
    auto* poll = new QTimer(host);
    QObject::connect(poll, &QTimer::timeout, host, [&, host, poll] {
      if (m_main.ticks - ticksAtOpen < 5) return;
      poll->stop();
      ticksAtClose = m_main.ticks;
      GetParam().close(host);
    });
    poll->start(10);
  });
  EXPECT_EQ(result, GetParam().result);
  EXPECT_GE(ticksAtClose - ticksAtOpen, 5) << "the main window's timer went on behind the box";
  EXPECT_TRUE(seen.isNull()) << "the dialog is gone once DoModal returns";
  EXPECT_EQ(dlg.GetHostDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxCloses,
    testing::Values(
        CloseWay{"Button",
                 [](afx_detail::DialogHost* h) {
                   auto* ok = qobject_cast<QPushButton*>(h->control(IDOK));
                   ASSERT_NE(ok, nullptr);
                   ok->click();
                 },
                 IDOK},
        CloseWay{"Enter", [](afx_detail::DialogHost* h) { QTest::keyClick(h, Qt::Key_Return); }, IDOK},
        CloseWay{"Escape", [](afx_detail::DialogHost* h) { QTest::keyClick(h, Qt::Key_Escape); }, IDCANCEL},
        CloseWay{"CloseBox", [](afx_detail::DialogHost* h) { h->close(); }, IDCANCEL}),
    [](const testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

TEST_F(AboutBox, ShowsTheTemplatesCaptionIconTextsAndDefaultButton) {
  auto t = ResLoadDialog(nullptr, MAKEINTRESOURCE(IDD_ABOUTBOX));
  ASSERT_TRUE(t);
  const afx_detail::DialogBaseUnits units = afx_detail::dialogBaseUnits(afx_detail::dialogFont(*t));
  ASSERT_GT(units.cx, 0);
  ASSERT_GT(units.cy, 0);
  CAboutDlg dlg;
  runModal(dlg, [&](afx_detail::DialogHost* h) {
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Quorvane 정보"));
    // The template's size in dialog units; taller only by what the texts'
    // real line heights add (at most a few pixels).
    EXPECT_EQ(h->width(), (170 * units.cx + 2) / 4);
    EXPECT_GE(h->height(), (62 * units.cy + 4) / 8);
    EXPECT_LE(h->height(), (62 * units.cy + 4) / 8 + units.cy / 2);

    auto* ok = qobject_cast<QPushButton*>(h->control(IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("확인"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry().size(), QSize((50 * units.cx + 2) / 4, (14 * units.cy + 4) / 8));
    EXPECT_EQ(ok->x(), (113 * units.cx + 2) / 4);
    EXPECT_EQ(h->height() - ok->geometry().bottom() - 1, (62 * units.cy + 4) / 8 - (55 * units.cy + 4) / 8)
        << "the template's margin below the button";

    QStringList texts;
    const QLabel* icon = nullptr;
    for (QLabel* label : h->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull())
        icon = label;
      else
        texts << label->text();
      // Nothing is cut off: each text fits its control.
      if (label->pixmap().isNull()) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
      }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Quorvane, 버전 1.0"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.size(), 2);
    ASSERT_NE(icon, nullptr) << "the program's icon";
    // The icon image that fits the 21 x 20 unit control.
    const int side = qMin(icon->width(), icon->height());
    EXPECT_LE(icon->pixmap().width(), side);
    EXPECT_GE(icon->pixmap().width(), 16);
    h->done(IDOK);
  });
}

// Whatever font the desktop gives (the family chosen for Korean, or one
// without Hangul, whose letters then come from a fallback font of another
// height), every text has the room its real metrics ask for, no control
// overlaps another and all lie inside the box.
class AboutBoxInFont : public AboutBox, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    m_saved = QApplication::font();
    if (*GetParam()) {
      QFont font = m_saved;
      font.setFamilies({QString::fromLatin1(GetParam())});
      QApplication::setFont(font);
    }
    AboutBox::SetUp();
  }
  void TearDown() override {
    AboutBox::TearDown();
    QApplication::setFont(m_saved);
  }
  QFont m_saved;
};

TEST_P(AboutBoxInFont, NoTextIsClipped) {
  CAboutDlg dlg;
  runModal(dlg, [&](afx_detail::DialogHost* h) {
    std::vector<QWidget*> controls;
    for (QWidget* w : h->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) controls.push_back(w);
    ASSERT_EQ(controls.size(), 4u);
    for (QWidget* w : controls) {
      EXPECT_TRUE(h->rect().contains(w->geometry())) << w->metaObject()->className();
      if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
        // The line as Qt lays it out, fallback fonts and all.
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        EXPECT_GE(label->width(), line.naturalTextWidth()) << label->text().toStdString();
        EXPECT_GE(label->height(), line.ascent() + line.descent()) << label->text().toStdString();
      }
      if (auto* button = qobject_cast<QPushButton*>(w)) {
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
        EXPECT_GE(button->height(), button->fontMetrics().height());
      }
      for (QWidget* other : controls)
        if (other != w) EXPECT_FALSE(w->geometry().intersects(other->geometry()));
    }
    h->done(IDOK);
  });
}

INSTANTIATE_TEST_SUITE_P(Fonts, AboutBoxInFont, testing::Values("", "DejaVu Sans", "DejaVu Serif", "Noto Sans CJK KR"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = *info.param ? info.param : "Default";
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

TEST_F(AboutBox, OpensAnyNumberOfTimesEachTimeANewDialog) {
  QPointer<afx_detail::DialogHost> previous;
  for (int i = 0; i < 3; ++i) {
    CAboutDlg dlg;
    bool fresh = false;
    const INT_PTR result = runModal(dlg, [&](afx_detail::DialogHost* h) {
      fresh = previous.isNull();
      previous = h;
      QTest::keyClick(h, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(fresh) << "run " << i;
  }
}

TEST(Dialog, AMissingTemplateGivesMinusOne) {
  CDialog dlg(4711u);
  EXPECT_EQ(dlg.DoModal(), -1);
}

}  // namespace

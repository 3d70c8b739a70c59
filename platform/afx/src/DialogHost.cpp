#include "DialogHost.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <vector>
#include <QWindow>

#include "AfxApp.h"
#include "AfxDialog.h"
#include "DialogUnits.h"
#include "resimages.h"

namespace afx_detail {

namespace {

// Control styles the dialog uses.
constexpr DWORD kWsVisible = 0x10000000;
constexpr DWORD kWsDisabled = 0x08000000;
constexpr DWORD kSsTypeMask = 0x1F;
constexpr DWORD kSsCenter = 0x01;
constexpr DWORD kSsRight = 0x02;
constexpr DWORD kSsIcon = 0x03;
constexpr DWORD kSsNoPrefix = 0x80;
constexpr DWORD kBsTypeMask = 0x0F;
constexpr DWORD kBsDefPushButton = 0x01;

QString toQt(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// A static's text: "&&" is an ampersand and a single "&" marks a mnemonic,
// which a label without a partner control cannot use.
QString staticText(const std::u16string& text, bool noPrefix) {
  const QString t = toQt(text);
  if (noPrefix) return t;
  QString out;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] == QLatin1Char('&')) {
      if (i + 1 < t.size() && t[i + 1] == QLatin1Char('&')) out += QLatin1Char('&');
      ++i;
      if (i < t.size() && t[i] != QLatin1Char('&')) out += t[i];
      continue;
    }
    out += t[i];
  }
  return out;
}

// The picture of an icon control: the system's icon size (32 pixels at a
// ratio of 1) in device pixels, within the control. Of the group's images
// the smallest that is at least that large, scaled down to it, or else the
// largest; as a pixmap of the given device-pixel ratio.
QPixmap iconPixmap(WORD id, int side, qreal ratio) {
  const int devicePixels = qMax(1, qRound(qMin(side, 32) * ratio));
  auto images = ResLoadIconGroupImages(nullptr, MAKEINTRESOURCE(id));
  if (!images || images->empty()) return {};
  const ResPixels* chosen = nullptr;
  for (const ResPixels& image : *images) {
    const bool large = image.width >= devicePixels;
    if (!chosen) {
      chosen = &image;
      continue;
    }
    const bool chosenLarge = chosen->width >= devicePixels;
    if (large && (!chosenLarge || image.width < chosen->width)) chosen = &image;
    if (!large && !chosenLarge && image.width > chosen->width) chosen = &image;
  }
  QImage picture(reinterpret_cast<const uchar*>(chosen->pixels.data()), chosen->width, chosen->height,
                 chosen->width * 4, QImage::Format_ARGB32);
  picture = picture.copy();
  if (picture.width() > devicePixels || picture.height() > devicePixels)
    picture = picture.scaled(devicePixels, devicePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPixmap pixmap = QPixmap::fromImage(picture);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// What one line of `text` takes in `font` as Qt lays it out: its advance,
// and the ascent and descent of every font its characters come from (a
// fallback font for letters the first one lacks may be taller).
QSize lineExtent(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    return QSize(0, QFontMetrics(font).height());
  }
  line.setLineWidth(1e6);
  layout.endLayout();
  return QSize(qCeil(line.naturalTextWidth()), qCeil(line.ascent() + line.descent()));
}

// Controls laid out from the template's dialog units, then grown where a
// text needs more room than its control has in the real font. A control
// that grows downwards pushes the controls below it down as far; the box
// keeps the template's margins around whatever grew.
void fitTexts(std::vector<QRect>& rects, const std::vector<QSize>& needs, QSize& client) {
  const std::vector<QRect> original = rects;
  int right = 0;
  int bottom = 0;
  for (const QRect& r : original) {
    right = std::max(right, r.x() + r.width());
    bottom = std::max(bottom, r.y() + r.height());
  }
  const int marginRight = std::max(0, client.width() - right);
  const int marginBottom = std::max(0, client.height() - bottom);
  std::vector<int> shift(rects.size(), 0);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const int grow = std::max(0, needs[i].height() - original[i].height());
    if (grow == 0) continue;
    const int oldBottom = original[i].y() + original[i].height();
    for (std::size_t j = 0; j < rects.size(); ++j)
      if (j != i && original[j].y() >= oldBottom) shift[j] = std::max(shift[j], shift[i] + grow);
  }
  right = bottom = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    rects[i].setWidth(std::max(original[i].width(), needs[i].width()));
    rects[i].setHeight(std::max(original[i].height(), needs[i].height()));
    rects[i].translate(0, shift[i]);
    right = std::max(right, rects[i].x() + rects[i].width());
    bottom = std::max(bottom, rects[i].y() + rects[i].height());
  }
  client = client.expandedTo(QSize(right + marginRight, bottom + marginBottom));
}

int g_running = 0;

}  // namespace

int runningModalDialogs() { return g_running; }
ModalScope::ModalScope() { ++g_running; }
ModalScope::~ModalScope() { --g_running; }

DialogHost::DialogHost(const ResDialog& dialogTemplate, CDialog& owner, QWidget* parent)
    : QDialog(parent), m_owner(owner) {
  build(dialogTemplate);
}

void DialogHost::build(const ResDialog& t) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setWindowTitle(toQt(t.caption));
  const QFont font = dialogFont(t);
  setFont(font);
  const DialogBaseUnits units = dialogBaseUnits(font);
  QSize client = dialogUnitsToPixels(units, 0, 0, t.cx, t.cy).size();
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;

  std::vector<QWidget*> controls;
  std::vector<QRect> rects;
  std::vector<QSize> needs;
  for (const ResDialogItem& item : t.items) {
    const QRect r = dialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
    QSize need;
    QWidget* w = nullptr;
    const WORD cls = item.windowClass.hasId ? item.windowClass.id : 0;
    if (cls == kResClassStatic) {
      auto* label = new QLabel(this);
      const DWORD kind = item.style & kSsTypeMask;
      if (kind == kSsIcon) {
        if (item.text.hasId) label->setPixmap(iconPixmap(item.text.id, qMin(r.width(), r.height()), ratio));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(staticText(item.text.name, (item.style & kSsNoPrefix) != 0));
        need = lineExtent(label->text(), font);
        label->setAlignment((kind == kSsCenter ? Qt::AlignHCenter : kind == kSsRight ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
      }
      w = label;
    } else if (cls == kResClassButton) {
      auto* button = new QPushButton(toQt(item.text.name), this);
      // The text with the push button's own frame around it.
      const QSize text = lineExtent(button->text(), font);
      need = QSize(text.width() + units.cx * 2, text.height() + units.cy / 2);
      const int id = item.id;
      button->setDefault((item.style & kBsTypeMask) == kBsDefPushButton);
      connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
      w = button;
    } else {
      // No other control kinds are needed yet; an empty widget keeps its place.
      w = new QWidget(this);
    }
    w->setProperty("qvControlId", item.id);
    w->setEnabled((item.style & kWsDisabled) == 0);
    w->setVisible((item.style & kWsVisible) != 0);
    controls.push_back(w);
    rects.push_back(r);
    needs.push_back(need);
  }
  fitTexts(rects, needs, client);
  for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->setGeometry(rects[i]);
  setFixedSize(client);
}

QWidget* DialogHost::control(int id) const {
  for (QObject* child : children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->property("qvControlId").toInt() == id) return w;
  }
  return nullptr;
}

void DialogHost::reject() { command(IDCANCEL); }

void DialogHost::command(int id) {
  // The dialog's map first (OnOK and OnCancel sit in CDialog's), as a
  // control's notification would reach it.
  m_owner.OnCmdMsg(static_cast<UINT>(id), CN_COMMAND, nullptr, nullptr);
}

}  // namespace afx_detail

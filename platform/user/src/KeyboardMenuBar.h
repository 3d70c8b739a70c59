// A frame's menu bar as the keyboard uses it: Alt or F10 selects its first
// title, the selected title is drawn highlighted, and a key that is no
// business of the bar leaves the bar and goes on to the window that had the
// focus before, as does Escape.
#pragma once

#include <QMenuBar>
#include <QPointer>

namespace user {

class KeyboardMenuBar : public QMenuBar {
 public:
  explicit KeyboardMenuBar(QWidget* parent);

  // Selects the first title without opening it, as tapping Alt does; if a
  // title is selected already, the bar is left instead.
  void toggleKeyboardMode();
  // Whether the bar holds the keyboard with a title selected.
  bool inKeyboardMode() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

 private:
  void leaveKeyboardMode();

  // The widget that had the focus before the bar took it.
  QPointer<QWidget> m_before;
};

}  // namespace user

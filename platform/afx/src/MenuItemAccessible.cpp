/*
 * Gives each action of the menu mirror its own accessibility object. exposeMenuAction installs the
 * factory on its first call and tags the action with its frame's window handle. The factory
 * answers only for tagged actions held by a QMenu or QMenuBar, and returns null for everything
 * else so other factories handle it. The object takes its name and shortcut from the action text
 * and its description from the frame's message string. Enabled and checked come from running the
 * command's update through StateProbe at query time, so they do not wait for the pop-up to open.
 */
#include "MenuItemAccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QVariant>

#include "AfxFrameWnd.h"
#include "MenuBarMirror.h"

namespace afx_detail {

namespace {

// Dynamic property holding the frame's HWND as an integer. Its presence is what marks an action as
// the mirror's.
const char* const kFrameProperty = "afx_menu_frame";

// Takes the answers of a command's update without changing anything.
class StateProbe : public CCmdUI {
 public:
  // Setting m_bEnableChanged tells state() that the handler spoke about enabling; otherwise the
  // action's own enabled state is kept.
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    enabled = on != FALSE;
  }
  void SetCheck(int check) override { checked = check; }
  // Text changes from the update are ignored, since the probe only reads state.
  void SetText(LPCTSTR) override {}
  bool enabled = true;
  int checked = -1;  // not set
};

// The key text a menu item shows after its tab, or "Alt+letter" for its
// access key where it shows none.
QString shortcutText(const QString& text) {
  // Example: "&Open\tCtrl+O" gives "Ctrl+O". "&Open" with no tab gives its mnemonic in native
  // text, such as Alt+O. Text with no "&" gives an empty string.
  const int tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) return text.mid(tab + 1).trimmed();
  const QKeySequence mnemonic = QKeySequence::mnemonic(text);
  return mnemonic.isEmpty() ? QString() : mnemonic.toString(QKeySequence::NativeText);
}

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // Both members are QPointers, so isValid turns false once the action or its widget is destroyed.
  MenuItemAccessible(QAction* action, QWidget* owner) : m_action(action), m_owner(owner) {}

  bool isValid() const override { return m_action && m_owner; }
  QObject* object() const override { return m_action; }
  QWindow* window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_owner.data()); }
  // A pop-up title has its QMenu as its only child; plain items have none.
  int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && childCount() ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && childCount() && child->object() == m_action->menu() ? 0 : -1;
  }
  // Only the child pop-up can be hit. A point outside it, or any point for an item without a
  // pop-up, gives null.
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* popup = child(0);
    return popup && popup->rect().contains(x, y) ? popup : nullptr;
  }
  QAccessible::Role role() const override {
    return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    if (!m_action || m_action->isSeparator()) return QString();
    switch (t) {
      case QAccessible::Name: return plainMenuText(m_action->text());
      case QAccessible::Accelerator: return shortcutText(m_action->text());
      case QAccessible::Description: {
        CFrameWnd* frame = this->frame();
        const UINT id = command();
        // Pop-up titles have command 0, and the handle may no longer map to a frame; both give no
        // description.
        if (!frame || !id) return QString();
        CString prompt;
        frame->GetMessageString(id, prompt);
        return QString::fromUtf16(prompt.GetString(), prompt.GetLength());
      }
      default: return QString();
    }
  }

  QRect rect() const override {
    if (!isValid()) return QRect();
    QRect r;
    // The geometry is relative to the owner, then moved to screen coordinates by the owner's
    // global origin.
    if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data())) r = bar->actionGeometry(m_action);
    if (auto* menu = qobject_cast<QMenu*>(m_owner.data())) r = menu->actionGeometry(m_action);
    return r.translated(m_owner->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    if (!m_owner->isVisible() || !m_action->isVisible()) s.invisible = true;
    if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()); bar && bar->activeAction() == m_action) s.focused = true;
    if (auto* menu = qobject_cast<QMenu*>(m_owner.data()); menu && menu->activeAction() == m_action) s.focused = true;
    if (m_owner->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
    bool enabled = m_action->isEnabled();
    bool checked = m_action->isChecked();
    // The action shows what the last update before its pop-up opened set;
    // what the command's update says now is what the user would see.
    if (CFrameWnd* frame = this->frame(); frame && command()) {
      // The probe asks the frame's update handler about this command without changing the action.
      // Its second argument is TRUE only for command IDs below 0xF000.
      StateProbe probe;
      probe.m_nID = command();
      probe.DoUpdate(frame, command() < 0xF000 ? TRUE : FALSE);
      if (probe.m_bEnableChanged) enabled = probe.enabled;
      if (probe.checked >= 0) checked = probe.checked != 0;
    }
    // Separators always read disabled. An item reads checkable only while checked, as fill shows a
    // check box only then.
    if (m_action->isSeparator() || !enabled) s.disabled = true;
    if (checked) {
      s.checkable = true;
      s.checked = true;
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override {
    if (!m_action || m_action->isSeparator()) return {};
    // Pop-up titles offer showMenu; all other items offer press.
    return {m_action->menu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    // The disabled test uses the probed state, so a command that is greyed now is not run even
    // while the action itself is still enabled.
    if (!isValid() || state().disabled) return;
    if (name == pressAction() && !m_action->menu()) {
      m_action->trigger();
    } else if (name == showMenuAction() && m_action->menu()) {
      // showMenu toggles the pop-up: hides it if shown, otherwise makes the title the owner's
      // active action.
      if (m_action->menu()->isVisible()) {
        m_action->menu()->hide();
      } else if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data())) {
        bar->setActiveAction(m_action);
      } else if (auto* menu = qobject_cast<QMenu*>(m_owner.data())) {
        menu->setActiveAction(m_action);
      }
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Pop-up titles give 0 without reading data; other items give the command ID set by fill, or 0
  // where none was set.
  UINT command() const { return m_action->menu() ? 0 : m_action->data().toUInt(); }
  CFrameWnd* frame() const {
    // A null handle gives null, and dynamic_cast gives null when the window is not a CFrameWnd.
    const auto handle = reinterpret_cast<HWND>(m_action->property(kFrameProperty).value<quintptr>());
    return handle ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(handle)) : nullptr;
  }

  QPointer<QAction> m_action;
  QPointer<QWidget> m_owner;
};

QAccessibleInterface* menuItemAccessible(const QString&, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  if (!action || !action->property(kFrameProperty).isValid()) return nullptr;
  // Its menu bar or pop-up: the widget it was added to.
  for (QObject* o : action->associatedObjects()) {
    auto* w = qobject_cast<QWidget*>(o);
    if ((qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) && w->actions().contains(action))
      return new MenuItemAccessible(action, w);
  }
  return nullptr;
}

}  // namespace

void exposeMenuAction(QAction* action, HWND frame) {
  // A function-local static runs the install once, on the first call; the comma expression makes
  // it a bool.
  static const bool installed = (QAccessible::installFactory(&menuItemAccessible), true);
  (void)installed;
  // Stored as quintptr so the handle fits in a QVariant and frame() can cast it back.
  action->setProperty(kFrameProperty, QVariant::fromValue(reinterpret_cast<quintptr>(frame)));
}

}  // namespace afx_detail

/*
 * Gives views a canvas role for assistive technology: exposeView tags a widget with a dynamic
 * property, and a factory installed on first use answers only for tagged widgets, naming them by
 * their window's title when they have no name of their own.
 */
#include "ViewAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace afx_detail {

namespace {

const char* const kViewProperty = "afx_view";

class ViewAccessible : public QAccessibleWidget {
 public:
  explicit ViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Canvas) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty()) return widget()->window()->windowTitle();
    return own;
  }
};

QAccessibleInterface* viewAccessible(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  return w && w->property(kViewProperty).toBool() ? new ViewAccessible(w) : nullptr;
}

}  // namespace

void exposeView(QWidget* view) {
  // The static's initializer runs once, so the factory is installed once per process.
  static const bool installed = (QAccessible::installFactory(&viewAccessible), true);
  (void)installed;
  view->setProperty(kViewProperty, true);
}

}  // namespace afx_detail

// The Qt window of a running CDialog: built from the dialog template, with
// its controls as Qt widgets. Buttons, Enter, Escape and the close box
// become the dialog's commands (IDOK, IDCANCEL, a button's identifier) and
// go through the CDialog's message map, so OnOK and OnCancel decide.
#pragma once

#include <QDialog>

#include "restemplates.h"

class CDialog;

namespace afx_detail {

class DialogHost : public QDialog {
  Q_OBJECT
 public:
  DialogHost(const ResDialog& dialogTemplate, CDialog& owner, QWidget* parent);

  // The control with identifier `id` (the first one: statics share -1), or null.
  QWidget* control(int id) const;

  // Escape and the close box arrive here.
  void reject() override;

 private:
  void build(const ResDialog& dialogTemplate);
  void command(int id);

  CDialog& m_owner;
};

// How many DoModal calls are running (nested or not), counted by ModalScope.
int runningModalDialogs();
struct ModalScope {
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace afx_detail

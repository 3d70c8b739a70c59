// What the document tests share: an application object, answers for the
// message boxes and file dialogs, and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "app/QuorvaneDoc.h"
#include "dialoghooks.h"
#include "view/QuorvaneView.h"

// Records every prompt and answers from queues; a prompt nobody expected
// is answered with cancel (and shows up in the record).
class Prompts {
 public:
  Prompts();
  ~Prompts();
  std::vector<QvMessageBoxRequest> boxes;
  std::vector<QvFileDialogRequest> dialogs;
  std::deque<int> boxAnswers;
  // A path to give back, or nothing for a cancelled dialog; the callback,
  // when set, runs after the dialog "closes" (say, to delete the file).
  std::deque<std::optional<std::string>> dialogAnswers;
  std::function<void()> afterDialog;

 private:
  QvMessageBoxHook m_oldBox;
  QvFileDialogHook m_oldDialog;
};

// A scratch folder removed with everything in it (permissions restored).
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Permissions mean nothing to root: a test run as root checks them as the
// user "nobody" while this object lives, with the scratch folder opened to
// everyone. For anyone else it does nothing.
class Unprivileged {
 public:
  explicit Unprivileged(const ScratchDir& dir);
  ~Unprivileged();

 private:
  bool m_switched = false;
};

// UTF-8 bytes of a file name as the class library holds them (escaped bytes
// for invalid UTF-8 included).
CString pathOf(const std::string& bytes);
std::string utf8(const CString& s);
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// The template of the program: the document, a plain frame, the real view.
class DocTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the template and makes the first, new document.
  CQuorvaneDoc* startNew();
  CSingleDocTemplate* tmpl() const { return m_tmpl; }
  CFrameWnd* frame() const;
  CQuorvaneView* view() const;
  CString caption() const;
  // Sends the command as the menu would: to the main frame.
  void command(UINT id);

  CWinApp* app = nullptr;
  Prompts prompts;
  ScratchDir dir;

 private:
  CSingleDocTemplate* m_tmpl = nullptr;
};

// Command targets and their static message maps. Each class's map lists the
// messages and commands it handles and names the map of its base class, so
// a lookup walks from the most derived class to CCmdTarget.
#pragma once

#include "AfxCore.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;

using AFX_PMSG = void (CCmdTarget::*)();

// How a handler is called: its parameters and result.
enum AfxSig : UINT {
  AfxSig_end = 0,
  AfxSig_vv,        // void ()
  AfxSig_vwww,      // void (UINT, UINT, UINT)           WM_CHAR, WM_KEYDOWN
  AfxSig_vt,        // void (UINT_PTR)                   WM_TIMER
  AfxSig_is,        // int (LPCREATESTRUCT)              WM_CREATE
  AfxSig_bD,        // BOOL (CDC*)                       WM_ERASEBKGND
  AfxSig_vwii,      // void (UINT, int, int)             WM_SIZE
  AfxSig_vW,        // void (CWnd*)                      WM_SETFOCUS, WM_KILLFOCUS
  AfxSig_cmd_v,     // void ()                           a command
  AfxSig_cmd_ui,    // void (CCmdUI*)                    a command-update query
  AfxSig_cmd_w,     // void (UINT)                       a command range
  AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)          a plain message
};

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;  // for commands: CN_COMMAND or CN_UPDATE_COMMAND_UI
  UINT nID;
  UINT nLastID;
  UINT nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by a lookup that only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
  AFX_PMSG pmf = nullptr;
};

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass;                                 \
    using TheBaseClass = baseClass;                                              \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                        \
  {0, 0, 0, 0, AfxSig_end, nullptr}                                              \
  }                                                                              \
  ;                                                                              \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
  return &messageMap;                                                            \
  }

#define QV_MSG_ENTRY(msg, sig, type, member) \
  {msg, 0, 0, 0, sig, reinterpret_cast<AFX_PMSG>(static_cast<type>(&ThisClass::member))},

#define ON_WM_CREATE() QV_MSG_ENTRY(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() QV_MSG_ENTRY(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
#define ON_WM_CLOSE() QV_MSG_ENTRY(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
#define ON_WM_PAINT() QV_MSG_ENTRY(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
#define ON_WM_ERASEBKGND() QV_MSG_ENTRY(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() QV_MSG_ENTRY(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_CHAR() QV_MSG_ENTRY(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_KEYDOWN() QV_MSG_ENTRY(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() QV_MSG_ENTRY(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_TIMER() QV_MSG_ENTRY(WM_TIMER, AfxSig_vt, void (CWnd::*)(UINT_PTR), OnTimer)
#define ON_WM_SETFOCUS() QV_MSG_ENTRY(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() QV_MSG_ENTRY(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_MESSAGE(msg, memberFxn) \
  {msg, 0, 0, 0, AfxSig_lwl,       \
   reinterpret_cast<AFX_PMSG>(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(memberFxn))},

// Command entries name their handler as a member pointer (&CMyApp::OnAbout),
// so a class may also bind a base class's handler.
#define ON_COMMAND(id, memberFxn)                                                           \
  {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id), \
   AfxSig_cmd_v, static_cast<AFX_PMSG>(memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                 \
  {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(idLast), \
   AfxSig_cmd_w, reinterpret_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(UINT)>(memberFxn))},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                           \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), \
   AfxSig_cmd_ui, reinterpret_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(CCmdUI*)>(memberFxn))},

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  // Routes a command (CN_COMMAND) or a command-update query
  // (CN_UPDATE_COMMAND_UI, extra: the CCmdUI*) through this object's
  // message map. With handlerInfo, only reports whether a handler exists.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  friend class CWnd;
};

// The object a command-update handler is handed: it enables, checks or
// relabels one user-interface element (a menu item, a toolbar button, a
// status pane) standing for command m_nID.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  CWnd* m_pOther = nullptr;
  // For a menu item: the menu, the item's position, and one past the last
  // position an update handler may fill (it may insert or delete items and
  // moves m_nIndexMax with them).
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  UINT m_nIndexMax = 0;

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetText(LPCTSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target for a handler; with none and disableIfNoHandler, the
  // element is enabled exactly when the command itself has a handler.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

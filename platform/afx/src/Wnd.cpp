// Window objects: creation, the window procedure, message-map dispatch.
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "AfxApp.h"
#include "AfxWnd.h"
#include "HandleMap.h"

namespace {

// Function-local static, so the map exists before the first window is created, whatever the order
// of static initialisation.
HandleMap<CWnd, HWND>& wndMap() {
  static HandleMap<CWnd, HWND> map;
  return map;
}

// The object whose window is being created: the first message to a new
// window attaches it, so even WM_CREATE reaches the object's map.
CWnd* g_creating = nullptr;

// The message AfxWndProc is dispatching; Default() replays it, and each dispatch restores the
// previous one, so a message sent from inside a handler does not clobber the outer one.
MSG g_current{};

// One line for each kind of failure, not one a frame.
void reportAbandoned(UINT msg, const CException& e) {
  // Keyed by message and exception class name, so a handler failing on every paint prints once.
  static std::set<std::pair<UINT, std::string>> reported;
  if (!reported.insert({msg, e.GetRuntimeClass()->m_lpszClassName}).second) return;
  if (msg == WM_PAINT)
    std::fprintf(stderr, "quorvane: a paint was abandoned: %s\n", e.Describe());
  else
    std::fprintf(stderr, "quorvane: message 0x%04x abandoned: %s\n", msg, e.Describe());
}

// Registers the two library classes once per process; the second reuses the same struct, keeping
// the window procedure, and adds redraw on resize and the window colour as background (colour
// index plus one, cast to a brush).
void registerLibraryClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSW cls{};
  cls.lpfnWndProc = AfxWndProc;
  cls.style = CS_DBLCLKS;
  cls.lpszClassName = AFX_WND_CLASS;
  ::RegisterClassW(&cls);
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  cls.lpszClassName = AFX_WND_FRAME_OR_VIEW_CLASS;
  ::RegisterClassW(&cls);
}

}  // namespace

namespace afx_detail {
// Nulling m_hWnd first makes each temporary wrapper's destruction leave its window alone.
void deleteTempWnds() {
  wndMap().deleteTemporaries([](CWnd& w) { w.m_hWnd = nullptr; });
}
}  // namespace afx_detail

const TCHAR* const AFX_WND_CLASS = u"QvWnd";
const TCHAR* const AFX_WND_FRAME_OR_VIEW_CLASS = u"QvFrameOrView";

// One class per combination of style and handles, named from their values: style 3 with null
// cursor, brush and icon gives "QvWnd:3:0:0:0". The set owns the name, so the pointer registered
// and returned stays valid; a repeated combination returns the same pointer without registering
// again.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::set<std::u16string> names;
  std::string ascii = "QvWnd:" + std::to_string(classStyle) + ":" +
                      std::to_string(reinterpret_cast<std::uintptr_t>(cursor)) + ":" +
                      std::to_string(reinterpret_cast<std::uintptr_t>(background)) + ":" +
                      std::to_string(reinterpret_cast<std::uintptr_t>(icon));
  std::u16string name(ascii.begin(), ascii.end());
  auto [it, inserted] = names.insert(name);
  if (inserted) {
    WNDCLASSW cls{};
    cls.style = classStyle;
    cls.lpfnWndProc = AfxWndProc;
    cls.hCursor = cursor;
    cls.hbrBackground = background;
    cls.hIcon = icon;
    cls.lpszClassName = it->c_str();
    ::RegisterClassW(&cls);
  }
  return it->c_str();
}

const MSG* AfxGetCurrentMessage() { return &g_current; }

LRESULT AfxWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window created through CreateEx has no object yet on its first message; the object being
  // created is taken and attached here, so later lookups find it.
  CWnd* object = CWnd::FromHandlePermanent(wnd);
  if (!object && g_creating) {
    object = std::exchange(g_creating, nullptr);
    object->Attach(wnd);
  }
  // Windows with no object get only the default processing.
  if (!object) return ::DefWindowProcW(wnd, msg, wParam, lParam);

  const MSG saved = g_current;
  g_current = MSG{wnd, msg, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  // Only CException pointers are caught; the message is abandoned, reported once per kind, and the
  // exception deleted.
  try {
    result = object->WindowProc(msg, wParam, lParam);
  } catch (CException* e) {
    reportAbandoned(msg, *e);
    e->Delete();
    // -1 from WM_CREATE makes the window's creation fail, which CreateEx returns as FALSE.
    if (msg == WM_CREATE) result = -1;
    if (msg == WM_PAINT) ::ValidateRect(wnd, nullptr);  // abandon the paint, no repaint storm
  }
  g_current = saved;

  // Looked up again because the handler may have detached or deleted the object; onFinalDestroy
  // runs only for an object still attached.
  if (msg == WM_NCDESTROY) {
    if (CWnd* still = CWnd::FromHandlePermanent(wnd)) still->onFinalDestroy();
  }
  return result;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // Only the object registered as the window's owner destroys it; a temporary wrapper never does.
  if (m_hWnd && wndMap().findPermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    ::DestroyWindow(h);
    Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND wnd) { return wnd ? wndMap().findPermanent(wnd) : nullptr; }

// A live window with no object gets a wrapper owned by the map as a temporary, valid until
// deleteTempWnds; null or dead handles give null.
CWnd* CWnd::FromHandle(HWND wnd) {
  if (!wnd) return nullptr;
  if (CWnd* w = wndMap().find(wnd)) return w;
  if (!::IsWindow(wnd)) return nullptr;
  auto wrapper = std::make_unique<CWnd>();
  wrapper->m_hWnd = wnd;
  return wndMap().addTemporary(wnd, std::move(wrapper));
}

// Fails on a null handle or when this object already has a window.
BOOL CWnd::Attach(HWND wnd) {
  if (!wnd || m_hWnd) return FALSE;
  m_hWnd = wnd;
  wndMap().setPermanent(wnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) wndMap().removePermanent(h, this);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  registerLibraryClasses();
  // A null class name means the library's plain window class.
  if (!cs.lpszClass) cs.lpszClass = AFX_WND_CLASS;
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  // An object holds one window at a time.
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = static_cast<LONG>(style);
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = idOrMenu;
  cs.lpCreateParams = param;
  registerLibraryClasses();
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  g_creating = this;
  HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                             cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // AfxWndProc clears g_creating on the first message, so it is still set only if no message
  // arrived.
  const bool neverReached = g_creating == this;
  g_creating = nullptr;
  if (neverReached) {
    // The window never got a message (no such class, say): clean up as the
    // destruction of a window would.
    PostNcDestroy();
    return FALSE;
  }
  // When WM_CREATE failed, the window and possibly this object are gone.
  return h ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  // Corners become origin and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height 50; the
  // control id travels in the menu parameter.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), param);
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context) {
  // Always a child window; the creation context goes through as the creation parameter.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

void CWnd::onFinalDestroy() {
  // Destroying the main window clears the application's pointer and ends the message loop.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  Detach();
  PostNcDestroy();  // may delete this
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Whatever the maps do not handle goes to DefWindowProc.
  if (!OnWndMsg(msg, wParam, lParam, &result)) result = DefWindowProc(msg, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  // Commands skip the message maps and go through command routing; a handled command yields 1.
  if (msg == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (result) *result = 1;
    return TRUE;
  }
  // Maps are searched from the object's own class through its bases, so a derived class's entry
  // wins; the first matching entry with a known signature handles the message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != msg) continue;
      switch (e->nSig) {
        case AfxSig_vv:
          (this->*reinterpret_cast<void (CWnd::*)()>(e->pfn))();
          break;
        // lParam's halves passed as unsigned values.
        case AfxSig_vwww:
          (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT, UINT)>(e->pfn))(
              static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
          break;
        case AfxSig_vt:
          (this->*reinterpret_cast<void (CWnd::*)(UINT_PTR)>(e->pfn))(static_cast<UINT_PTR>(wParam));
          break;
        case AfxSig_is:
          r = (this->*reinterpret_cast<int (CWnd::*)(LPCREATESTRUCT)>(e->pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
          break;
        case AfxSig_bD:
          r = (this->*reinterpret_cast<BOOL (CWnd::*)(CDC*)>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
          break;
        // The halves are sign-extended through SHORT, so a coordinate of 0xFFFF arrives as -1.
        case AfxSig_vwii:
          (this->*reinterpret_cast<void (CWnd::*)(UINT, int, int)>(e->pfn))(
              static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
          break;
        // The window in wParam arrives as a wrapper, a temporary one if it has no object.
        case AfxSig_vW:
          (this->*reinterpret_cast<void (CWnd::*)(CWnd*)>(e->pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
          break;
        case AfxSig_lwl:
          r = (this->*reinterpret_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(e->pfn))(wParam, lParam);
          break;
        // Entries with a signature this switch does not know are skipped and the search goes on.
        default:
          continue;
      }
      // Void signatures leave the result 0.
      if (result) *result = r;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  // wParam 0x00010064 gives id 100 and code 1, routed as CN_COMMAND; any other code passes through
  // as the notification code.
  const UINT code = HIWORD(wParam);
  // Menus (0) and accelerators (1) send plain commands.
  return OnCmdMsg(id, code <= 1 ? CN_COMMAND : static_cast<int>(code), nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A subclassed window hands what it does not handle to the procedure it replaced.
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, msg, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

// Meaningful only during a dispatch through AfxWndProc, when g_current holds the message being
// handled.
LRESULT CWnd::Default() { return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam); }

BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }

CString CWnd::GetWindowText() const {
  const int n = ::GetWindowTextLengthW(m_hWnd);
  // One more unit for the terminator; the count actually copied sets the string's length.
  std::u16string buffer(static_cast<std::size_t>(n) + 1, u'\0');
  const int got = ::GetWindowTextW(m_hWnd, buffer.data(), n + 1);
  return CString(buffer.c_str(), got);
}

CWnd* CWnd::GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int id) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
CWnd* CWnd::SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::SendMessageW(m_hWnd, msg, wParam, lParam); }
BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::PostMessageW(m_hWnd, msg, wParam, lParam); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
// A null context releases nothing and returns 0.
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowStyle(m_hWnd)); }

// The default handlers pass the current message on to default processing.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }

// Windows and messages: window records behind handles, message dispatch,
// the paint cycle, timers and keyboard state, on Qt 6 Widgets. Callers see
// only handles and messages; no Qt type crosses this interface.
#pragma once

#include <string>

#include "wingdi.h"

// ---- messages -------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// WM_SYSCOMMAND: select the menu bar from the keyboard, as Alt and F10 do.
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;

// ---- window styles ----------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- show commands ----------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

// ---- system colours ---------------------------------------------------------
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);  // a stock-like brush; never delete it

// ---- virtual keys -----------------------------------------------------------
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F6 = 0x75;
constexpr int VK_F10 = 0x79;
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// Bit 15: the key is down; bit 0: a lock key is toggled on. The state is
// that of the key event being handled, whichever window, menu or dialog of
// the program took the keys before.
SHORT GetKeyState(int virtualKey);
// Bit 15: the key is down now (modifiers as the display has them at this
// moment).
SHORT GetAsyncKeyState(int virtualKey);
// Where GetKeyState reads the three lock keys from. By default:
// - X11: the display's keyboard indicators, whoever toggled them, at once.
// - Wayland: the locked modifiers the compositor last sent this program's
//   keyboard, through the keymap's Caps, Num and Scroll Lock indicators
//   (Scroll only where the keymap lights it). The compositor tells them
//   while one of our windows has the keyboard and again when one gains it,
//   so a lock toggled in another program shows once ours is back in front.
// - Until then, on a seat without a keyboard, and offscreen: the lock keys
//   seen pressed in this program's windows since it started, all off at
//   first; on a seat that lost its keyboard, those seen pressed since the
//   compositor's last word, from that word on.
// A source of one's own (tests, say) returns bit 0 Caps Lock, bit 1 Num
// Lock, bit 2 Scroll Lock; null restores the default.
void QvSetLockStateSource(unsigned (*source)());

// ---- window classes and creation -------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush handle, or (system colour index + 1)
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
BOOL RegisterClassW(const WNDCLASSW* cls);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out);

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;  // for child windows: the control identifier
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCTW*;
using CREATESTRUCT = CREATESTRUCTW;

// Sends WM_CREATE before returning; a handler result of -1 destroys the
// window again and gives null.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param);
// Hooks: a WH_CBT procedure hears of every window about to be created
// (code HCBT_CREATEWND, wParam the new handle, lParam a CBT_CREATEWNDW*)
// before it receives WM_CREATE; a non-zero result refuses the creation, and
// CreateWindowExW destroys the window and returns null.
QV_DECLARE_HANDLE(HHOOK);
constexpr int WH_CBT = 5;
constexpr int HCBT_CREATEWND = 3;
struct CBT_CREATEWNDW {
  CREATESTRUCTW* lpcs;
  HWND hwndInsertAfter;
};
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Sends WM_DESTROY, destroys the children, kills the timers, sends
// WM_NCDESTROY last; the handle is invalid afterwards.
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
HWND GetParent(HWND wnd);
int GetDlgCtrlID(HWND wnd);
// The child of parent with control identifier id, or null.
HWND GetDlgItem(HWND parent, int id);
LONG GetWindowStyle(HWND wnd);

LRESULT SendMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

BOOL ShowWindow(HWND wnd, int cmd);  // returns whether it was visible before
BOOL IsWindowVisible(HWND wnd);
BOOL UpdateWindow(HWND wnd);  // a pending paint happens now
BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND wnd, LPRECT rect);
BOOL GetWindowRect(HWND wnd, LPRECT rect);
BOOL SetWindowTextW(HWND wnd, LPCWSTR text);
int GetWindowTextW(HWND wnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND wnd);
HWND SetFocus(HWND wnd);
HWND GetFocus();

// ---- painting ---------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;   // TRUE: the background still needs erasing
  RECT rcPaint;  // the bounding box of the area being painted, client units
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
// Marks the rectangle (null: the whole client area) for repainting; with
// erase, the next paint first sends WM_ERASEBKGND.
BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND wnd, const RECT* rect);
BOOL GetUpdateRect(HWND wnd, LPRECT rect, BOOL erase);
// Sends WM_ERASEBKGND when an erase is pending, validates the window and
// returns its paint context, clipped to rcPaint.
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND wnd);  // clipped to the client area; draws on the window
int ReleaseDC(HWND wnd, HDC dc);

// ---- timers -----------------------------------------------------------------
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
constexpr UINT USER_TIMER_MINIMUM = 10;
// Ticks arrive as WM_TIMER with the identifier; setting an identifier that is
// already running replaces that timer and starts its period anew.
UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND wnd, UINT_PTR id);

// Inspection for tests and diagnostics: how many timers a window runs, the
// period of one (FALSE when it is not running), whether an erase is pending.
int QvTimerCount(HWND wnd);
BOOL QvGetTimerPeriod(HWND wnd, UINT_PTR id, UINT* periodMs);
// Milliseconds until the timer's next tick; FALSE when it is not running.
BOOL QvGetTimerRemaining(HWND wnd, UINT_PTR id, UINT* remainingMs);
// Timers running on all windows together.
int QvRunningTimerCount();
BOOL QvIsErasePending(HWND wnd);

// ---- message boxes ----------------------------------------------------------
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON2 = 0x100;  // the second button is the default
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// ---- queued messages and input filtering ---------------------------------------
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;
// Input messages (keys, characters) pass through this filter before they are
// dispatched; a filter that returns TRUE has consumed the message. Frames use
// it for accelerator tables.
void QvSetMessageFilter(BOOL (*filter)(MSG* msg));

// ---- the host: start-up, loop, idle ------------------------------------------
// Connects to the display. Without one, returns FALSE (the caller exits
// non-zero) and says why in one line: on stderr, or into *failure when the
// caller gives it a place to report it itself. Never aborts.
BOOL QvInitializeHost(int& argc, char** argv, std::string* failure = nullptr);
BOOL QvHostIsInitialized();
// Destroys the windows still open and closes the connection to the display.
// Called before the process exits; Qt must not be torn down by static
// destruction.
void QvShutdownHost();
// Runs the message loop until PostQuitMessage; returns its exit code.
int QvRunMessageLoop();
// Processes pending events without blocking (tests use it to let paints and
// timers run); waits up to maxWaitMs for more when maxWaitMs > 0.
void QvProcessEvents(int maxWaitMs);
// Called whenever the loop is about to wait for new events.
void QvSetIdleHandler(void (*handler)());
// Whether anything that may change what the user interface shows (keys,
// mouse buttons, focus, window activation, a posted message, a call to
// QvRequestIdleUpdate) has happened since the last call; clears the note.
// Idle processing asks it so that the animation's timer ticks and paints
// alone cost nothing.
BOOL QvTakeIdleUpdate();
void QvRequestIdleUpdate();
// The process's command-line arguments after the host removed its own.
int QvArgumentCount();
const char* QvArgument(int index);
// The same arguments as the bytes the process was given (Qt's own options
// taken out), without any decoding: file names need not be valid text.
int QvRawArgumentCount();
const char* QvRawArgument(int index);

// SIGTERM, SIGINT and SIGHUP call onQuit(signal) from the event loop (never
// from the signal handler). Until QvQuitSignalHandled, a further signal ends
// the process at once. Needs the host.
BOOL QvWatchQuitSignals(void (*onQuit)(int signal));
void QvQuitSignalHandled();
void QvStopWatchingQuitSignals();

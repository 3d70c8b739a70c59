// The drawing services: handle-based drawing contexts, bitmaps, pens,
// brushes and fonts, mapping modes, clip boxes, primitives and block
// transfer, with the semantics the program's drawing code relies on.
//
// Every call validates its handles: a null, deleted or foreign handle gets
// the documented failure result (null, zero, FALSE or CLR_INVALID), never
// undefined behaviour. The services are single-threaded: they are called
// from the user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "windef.h"

// ---- object types (GetObjectType) -----------------------------------------
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

// ---- stock objects (GetStockObject) ---------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- pens -----------------------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// ---- background mode, mapping modes, regions --------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

constexpr int RGN_ERROR = 0;  // the platform's ERROR result of region calls
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- raster operations ------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---- text -------------------------------------------------------------------
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight;  // < 0: character (em) height in pixels; > 0: cell height; 0: default
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
  LONG tmHeight;  // ascent + descent, the height of a text box
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// ---- device capabilities (GetDeviceCaps) ------------------------------------
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int DT_RASDISPLAY = 1;

// ---- objects ----------------------------------------------------------------
HGDIOBJ GetStockObject(int index);
// Deleting a stock object succeeds and does nothing. Deleting an object that
// is selected into a context fails (FALSE) and leaves it alive.
BOOL DeleteObject(HGDIOBJ obj);
// Returns the object it displaced, or null (and changes nothing) when either
// handle is invalid or the object cannot be selected there (a bitmap into a
// window context, a bitmap already selected into another context, a bitmap
// of another colour format than the context allows).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
DWORD GetObjectType(HGDIOBJ obj);  // 0 for an invalid handle
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int GetObjectW(HGDIOBJ obj, int size, LPVOID out);  // BITMAP, LOGPEN, LOGBRUSH or LOGFONTW

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
// Zero width or height gives a 1x1 monochrome bitmap, as the platform does.
// Negative or impossibly large sizes give null.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// bitsPerPixel 1 or 32; bits (may be null) are rows top-down: for 32 bits one
// 0x00RRGGBB value per pixel, for 1 bit rows padded to 16 bits, MSB first.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// ---- contexts ---------------------------------------------------------------
// A memory context starts with a 1x1 monochrome bitmap, the default pen
// (solid black, 1 px), brush (solid white) and font, black text, a white
// background colour, opaque background mode and MM_TEXT.
HDC CreateCompatibleDC(HDC dc);  // dc may be null: compatible with the screen
BOOL DeleteDC(HDC dc);           // deselects everything; the objects stay alive
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // saved < 0: relative to the newest

COLORREF SetBkColor(HDC dc, COLORREF color);  // returns the previous colour
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // returns the previous mode, 0 on failure
int GetBkMode(HDC dc);

// ---- mapping ----------------------------------------------------------------
int SetMapMode(HDC dc, int mode);  // returns the previous mode, 0 on failure
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT out);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT out);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
// Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC (elsewhere the call
// succeeds and changes nothing); zero extents fail. MM_ISOTROPIC adjusts the
// viewport extent so that a logical unit has the same size on both axes.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetWindowExtEx(HDC dc, LPSIZE out);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetViewportExtEx(HDC dc, LPSIZE out);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

// ---- clipping ---------------------------------------------------------------
// The bounding box of the drawable area in logical units: its device top-left
// and bottom-right corners, each converted to logical units. The corners are
// not reordered, so under a mapping with y pointing up top > bottom. Returns
// NULLREGION, SIMPLEREGION or RGN_ERROR.
int GetClipBox(HDC dc, LPRECT rect);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // logical units

// ---- primitives -------------------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out);
// The end point is not drawn; pens wider than one pixel are centred on the
// path with round ends and joins.
BOOL LineTo(HDC dc, int x, int y);
// Outline with the current pen, interior with the current brush; the right
// and bottom edges are excluded.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // right/bottom excluded
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip or bitmap

// Text with the current font and text colour at (x, y) as the top-left corner
// of its box. In OPAQUE mode the box (advance width by ascent + descent) is
// filled with the background colour first.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// ETO_OPAQUE fills rect with the background colour; text may be null when
// count is 0, which makes this a plain solid fill.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Coordinates are logical in each context; the block is converted to device
// units on both sides (a different device size stretches, nearest pixel).
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);

// ---- platform extensions (not part of the program-facing API) ----------------
// Live objects of one kind (OBJ_DC counts window contexts, OBJ_MEMDC memory
// contexts); stock objects are not counted.
int GdiLiveObjectCount(DWORD objType);
// Block transfers (BitBlt and StretchBlt onto a valid context) made so far,
// so that tests can see how many copies a paint makes.
long GdiBlockTransferCount();

// A window's surface: a 32-bit bitmap that only GdiDeleteSurface deletes
// (DeleteObject refuses it) and that cannot be selected into a memory
// context. GdiDeleteSurface fails while a window context still draws on it.
HBITMAP GdiCreateSurface(int width, int height);
BOOL GdiDeleteSurface(HBITMAP surface);

// A window context that draws on the given 32-bit bitmap, which stays owned
// by the caller and must outlive the context. Its compatible bitmaps are
// 32-bit; its clip is the whole bitmap until GdiSetDeviceClip narrows it.
HDC GdiCreateSurfaceDC(HBITMAP surface);
// Moves a window context to another surface, keeping its state; the device
// clip is the caller's to adjust.
BOOL GdiRetargetSurfaceDC(HDC dc, HBITMAP surface);
BOOL GdiSetDeviceClip(HDC dc, const RECT* deviceRect);  // null: the whole surface

// A surface can draw for a while on memory it does not own, such as the
// buffer a window system presents from, so that presenting needs no copy:
// rows top-down, `stride` (>= the width) pixels apart, at least the
// surface's height rows, valid until unbound. Null pixels go back to the
// surface's own memory, which binding left as it was. Such a buffer takes
// the top byte as alpha: every pixel drawn there is 0xFFRRGGBB, opaque, and
// reads from it (GetPixel, a block transfer out of it) leave the byte out. `unchanged`: the
// memory is the one bound last time and nobody else has written to it since;
// fills may then leave out what they know is already there.
BOOL GdiBindSurfaceMemory(HBITMAP surface, std::uint32_t* pixels, int stride, BOOL unchanged = FALSE);
// After drawing on bound memory the surface's own memory is behind. Once
// marked stale, the first access to its pixels (drawing, reading, a block
// transfer, GdiBitmapPixels) first calls the refresh function, which brings
// it up to date; an access that overwrites all of it does not.
using GdiSurfaceRefresh = void (*)(HBITMAP surface, void* context);
BOOL GdiSetSurfaceRefresh(HBITMAP surface, GdiSurfaceRefresh refresh, void* context);
BOOL GdiMarkSurfaceStale(HBITMAP surface);
BOOL GdiIsSurfaceStale(HBITMAP surface);  // FALSE also for anything not a surface
// A surface counts which parts of its own memory drawing changed, so that
// presenting can hand the window system only those. Take appends them
// (device rectangles, whole tiles) and forgets them; ChangedOutside says
// whether any lies outside the area. A write that leaves pixels as they
// were is no change, and neither is catching up after drawing on bound
// memory. Both return FALSE for anything not a surface.
BOOL GdiTakeSurfaceChanges(HBITMAP surface, std::vector<RECT>* changes);
BOOL GdiSurfaceChangedOutside(HBITMAP surface, const RECT* area);
// Copies the area (inside the surface) of the surface's own memory into rows
// `stride` pixels apart from `out`, every pixel opaque (0xFF in the top
// byte), as a window system's buffer takes it; counts as no change.
BOOL GdiCopySurfacePixels(HBITMAP surface, const RECT* area, std::uint32_t* out, int stride);

// For tests that compare drawing with its shortcuts against drawing without
// them, side by side in one process. Off, drawing on this memory bitmap
// never waits until its pixels are needed (GdiSetDeferredDrawing), and
// transfers onto this surface never leave out a tile for the history it
// holds (GdiSetSurfaceShortcuts). Both are on for every new bitmap; FALSE
// for an invalid handle, a surface (deferred drawing) or a bitmap that is
// not one (shortcuts).
BOOL GdiSetDeferredDrawing(HBITMAP bitmap, BOOL on);
BOOL GdiSetSurfaceShortcuts(HBITMAP surface, BOOL on);

// Direct pixel access for presenting a bitmap: rows top-down, one 0x00RRGGBB
// uint32_t per pixel, stride in pixels. Null for invalid or monochrome bitmaps.
// The pixels are valid until the next drawing on the bitmap: ask again after
// drawing, since a fill may leave parts of the memory unwritten.
std::uint32_t* GdiBitmapPixels(HBITMAP bitmap, int* width, int* height, int* stride);
int GdiBitmapBitsPerPixel(HBITMAP bitmap);  // 1 or 32, 0 for an invalid handle
// The display's resolution in pixels per inch, as LOGPIXELSX and LOGPIXELSY
// report it and as the stock fonts are sized: 96 until the windowing host
// sets the display's own, once at start-up (a process keeps one system
// resolution). Values are held to 96..480, the range of 100 % to 500 %.
void GdiSetDisplayDpi(int dpi);
int GdiGetDisplayDpi();
// The family fontconfig chooses for the default face (sans-serif for
// Korean text), UTF-8; empty when there is none. The windowing host gives
// its widgets the same family, so that Latin letters and Hangul come from
// one font everywhere.
std::string GdiDefaultFamilyName();
// Called by a windowing host whose toolkit loads the process-wide fontconfig
// configuration anyway, before the first text: the glyph engine then reads
// that one instead of loading a private one, so the configuration and font
// caches are read once at start-up. Without it (tests of this layer alone)
// the engine's configuration is its own and is released with it.
void GdiShareFontConfiguration();
// For tests of failure handling: the next CreateCompatibleDC fails.
void GdiFailNextContextCreation();
// Bytes of freed pixel buffers kept for reuse.
std::size_t GdiPooledPixelBytes();

// USER services of the window-system layer: window classes and windows, the
// message queue, painting, menus and accelerators, keyboard and mouse input,
// scroll bars, message boxes, dialogs, cursors and system metrics.
//
// Message parameters follow the 16-bit layout the viewer is written for:
//   WM_COMMAND     wParam = command or control number; HIWORD(lParam) = the
//                  notification code (0 for menus, 1 for accelerators, BN_*
//                  for buttons); LOWORD(lParam) is 0 (use GetDlgItem).
//   WM_HSCROLL/WM_VSCROLL  wParam = SB_* code; LOWORD(lParam) = the thumb
//                  position for SB_THUMBPOSITION and SB_THUMBTRACK.
//   WM_SIZE        wParam = SIZE_*; lParam = MAKELPARAM(client width, height).
//   WM_ACTIVATE    wParam = WA_*; HIWORD(lParam) = nonzero when minimised.
//   mouse          wParam = MK_* buttons and keys; lParam = MAKELPARAM(x, y)
//                  in client coordinates (signed 16-bit each).
//   keys           wParam = VK_*; lParam = repeat count (bits 0-15), bit 29
//                  when Alt is held, bit 30 when the key was down before,
//                  bit 31 for a release.
//   WM_ERASEBKGND  wParam = the HDC; WM_INITMENU wParam = the HMENU;
//   WM_INITDIALOG  wParam = the control to get the focus, lParam = the value
//                  given to DialogBoxParam; WM_PALETTECHANGED and
//                  WM_PALETTEISCHANGING wParam = the realising HWND.
#ifndef GLIMRA_PLATFORM_CORE_USER_H
#define GLIMRA_PLATFORM_CORE_USER_H

#include <cstddef>

#include "glimra/platform/core/types.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Answers TRUE when it handled the message (for WM_INITDIALOG: TRUE lets the
// dialog give the focus to its first control).
using DLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A resource name, or a resource number made into one with MAKEINTRESOURCE.
inline const char *MAKEINTRESOURCE(WORD number) {
  return reinterpret_cast<const char *>(static_cast<uintptr_t>(number));
}
inline bool IS_INTRESOURCE(const char *name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

// ---- Messages --------------------------------------------------------------

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;  // wParam = the timer's number
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_RENDERFORMAT = 0x0305;
constexpr UINT WM_RENDERALLFORMATS = 0x0306;
constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTEISCHANGING = 0x0310;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_DROPFILES = 0x0233;  // wParam = the HDROP
constexpr UINT WM_USER = 0x0400;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// Mouse button and key flags of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Hit-test codes carried by non-client mouse messages in wParam.
constexpr WPARAM HTNOWHERE = 0;
constexpr WPARAM HTCLIENT = 1;
constexpr WPARAM HTCAPTION = 2;
constexpr WPARAM HTSYSMENU = 3;
constexpr WPARAM HTMENU = 5;
constexpr WPARAM HTHSCROLL = 6;
constexpr WPARAM HTVSCROLL = 7;
constexpr WPARAM HTMINBUTTON = 8;
constexpr WPARAM HTMAXBUTTON = 9;
constexpr WPARAM HTBORDER = 18;

// System commands (WM_SYSCOMMAND wParam and system menu items).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// SendMessage and PostMessage to every top-level window.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// ---- Window classes and styles ---------------------------------------------

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_SAVEBITS = 0x0800;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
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
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Place and size chosen by the layer.
constexpr int CW_USEDEFAULT = -32768;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char *lpszMenuName;
  const char *lpszClassName;
};

// lParam of WM_CREATE points at one of these.
struct CREATESTRUCT {
  void *lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  DWORD style;
  const char *lpszName;
  const char *lpszClass;
};

// Registers a class under its name (case-insensitive) for its instance; 0
// when the name is taken, empty, or the procedure is missing.
ATOM RegisterClass(const WNDCLASS *wc);
// FALSE when no such class exists or a window of it still exists.
BOOL UnregisterClass(const char *className, HINSTANCE instance);

// ---- Windows ---------------------------------------------------------------

// Creates a window; a child (WS_CHILD) gets the number menu as its control
// number, other windows the menu (or, when null, the class menu). Sends
// WM_CREATE; answers null when the class is unknown, the parent is missing
// for a child, or WM_CREATE answered -1 (the window is then destroyed).
HWND CreateWindow(const char *className, const char *title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void *param);
// Sends WM_DESTROY to the window and then to its children, removes them and
// their queued messages; the focus, capture and activation move off them.
// FALSE for a window that does not exist.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Shows, hides, minimises, maximises or restores; a maximised window covers
// the screen with its frame outside it. Sends WM_SIZE when the client size
// changes. Answers whether the window was visible before.
BOOL ShowWindow(HWND window, int showCommand);
// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// TRUE when the window is minimised (its style has WS_MINIMIZE).
BOOL IsIconic(HWND window);
// TRUE when the window is maximised (its style has WS_MAXIMIZE).
BOOL IsZoomed(HWND window);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

inline HWND const HWND_TOP = nullptr;

// Moves (x, y: screen coordinates for top-level windows, the parent's client
// coordinates for children) and sizes the outer rectangle. Newly exposed
// client area is invalidated with erasing unless SWP_NOREDRAW; WM_MOVE and
// WM_SIZE are sent on change. FALSE for a window that does not exist.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// The client area, (0, 0) at its top-left; scroll bars are not part of it.
BOOL GetClientRect(HWND window, RECT *r);
// The outer rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, RECT *r);
// Grows a client rectangle into the outer rectangle of a window of the style
// (frame, caption, and a one-line menu bar when hasMenu).
BOOL AdjustWindowRect(RECT *r, DWORD style, BOOL hasMenu);
BOOL ClientToScreen(HWND window, POINT *p);
BOOL ScreenToClient(HWND window, POINT *p);

constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;

// GWL_STYLE or GWL_ID; 0 for another index or a missing window.
LONG GetWindowLong(HWND window, int index);
// Sets the style or control number and answers the old one. A new style
// takes effect at once: frame, caption and scroll bars change the client
// area (with WM_SIZE); WS_MINIMIZE, WS_MAXIMIZE, WS_VISIBLE and WS_DISABLED
// only change through ShowWindow and EnableWindow.
LONG SetWindowLong(HWND window, int index, LONG value);
// The instance the window was created for.
HINSTANCE GetWindowInstance(HWND window);

BOOL SetWindowText(HWND window, const char *text);
// Copies at most size - 1 characters (always terminated); answers the count.
int GetWindowText(HWND window, char *out, int size);
int GetWindowTextLength(HWND window);

// The parent of a child, the owner of a top-level window, or null.
HWND GetParent(HWND window);
// GW_CHILD: the window's first child; GW_HWNDNEXT: the next child of the
// same parent (in creation order). Null when there is none.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND window, UINT command);

// Enables or disables mouse and keyboard input; answers TRUE when the window
// was disabled before. Sends WM_ENABLE on change.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Gives the keyboard focus (WM_KILLFOCUS, WM_SETFOCUS); answers the previous
// focus window. Null removes the focus.
HWND SetFocus(HWND window);
HWND GetFocus();
// Activates a top-level window (WM_ACTIVATE to both); answers the one that
// was active.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();

// Sends every mouse message to window until ReleaseCapture; answers the
// previous capture window.
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();

// ---- The message queue -----------------------------------------------------

// Waits for a message of window (any window when null; its children too) in
// the range min..max (all when both are 0) and removes it. Paint messages are
// made from update regions only when nothing else waits. FALSE for WM_QUIT,
// whose wParam is the exit code. A headless run that has nothing left to
// wait for receives WM_QUIT with code 0.
BOOL GetMessage(MSG *msg, HWND window, UINT min, UINT max);
// As GetMessage without waiting: FALSE at once when nothing matches. WM_PAINT
// is never removed by PM_REMOVE; it ends when the update region is validated.
BOOL PeekMessage(MSG *msg, HWND window, UINT min, UINT max, UINT options);
// Waits until a message arrives that was not waiting when GetMessage or
// PeekMessage last looked at the queue (a message posted, a quit requested,
// a window invalidated); answers at once when one has. FALSE when nothing
// can arrive any more.
BOOL WaitMessage();
// Queues a message; FALSE for a window that does not exist.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once and answers its result; 0 for a
// window that does not exist.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code; it comes after every posted message.
void PostQuitMessage(int exitCode);
// Adds WM_CHAR (WM_SYSCHAR with Alt) for a key that types a character;
// TRUE when one was added.
BOOL TranslateMessage(const MSG *msg);
// Calls the procedure of the message's window; 0 when it has none.
LRESULT DispatchMessage(const MSG *msg);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_CLOSE destroys the window; WM_ERASEBKGND fills
// the update area with the class brush and answers 1; WM_SYSCOMMAND
// carries out SC_CLOSE (as WM_CLOSE), SC_MINIMIZE, SC_MAXIMIZE and
// SC_RESTORE; WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH work on the
// title; WM_PAINT validates the update region; WM_ACTIVATE gives the focus
// to the window; WM_SYSKEYDOWN with Alt+F4 requests closing. Everything else
// answers 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The time and screen position of the last message taken from the queue.
DWORD GetMessageTime();
DWORD GetMessagePos();

// Makes WM_TIMER with wParam id come to window every elapse milliseconds
// (at least 1), replacing a timer of the same window and number. The
// message is made when it is due and nothing else waits, after paints, and
// at most one is waiting per timer. Answers id; 0 for a window that does
// not exist.
UINT SetTimer(HWND window, UINT id, UINT elapse);
// Stops the timer; FALSE when there was none.
BOOL KillTimer(HWND window, UINT id);

// ---- Painting --------------------------------------------------------------

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background still needs erasing
  RECT rcPaint;
};

// Adds r (the whole client area when null) to the update region; with erase
// the background is erased at the next BeginPaint.
BOOL InvalidateRect(HWND window, const RECT *r, BOOL erase);
// Removes r (the whole client area when null) from the update region.
BOOL ValidateRect(HWND window, const RECT *r);
// The bounding box of the update region; FALSE when it is empty.
BOOL GetUpdateRect(HWND window, RECT *r, BOOL erase);
// A context clipped to the update region, which becomes empty; sends
// WM_ERASEBKGND first when erasing was asked for. Null for a missing window.
HDC BeginPaint(HWND window, PAINTSTRUCT *ps);
BOOL EndPaint(HWND window, const PAINTSTRUCT *ps);
// A context on the client area (the screen for null) with the whole area
// drawable; release it with ReleaseDC.
HDC GetDC(HWND window);
// A context whose (0, 0) is the window's outer top-left; drawing stays in
// what the layer draws of the window (its client area).
HDC GetWindowDC(HWND window);
// 1 when the context was released, 0 when it is not one of the window's.
int ReleaseDC(HWND window, HDC dc);
// The window whose client a context from GetDC, GetWindowDC or BeginPaint
// draws on; null for others.
HWND WindowFromDC(HDC dc);
// Moves the pixels inside scroll (the client area when null), cut to clip
// when given, by (dx, dy); invalidates with erasing what is uncovered and
// moves the update region along.
void ScrollWindow(HWND window, int dx, int dy, const RECT *scroll, const RECT *clip);

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Writes text (count -1: up to the terminator) in r, breaking lines at
// spaces with DT_WORDBREAK and at '\n'; '&' underlines the next character
// unless DT_NOPREFIX. DT_CALCRECT only measures, setting r's right and
// bottom. Answers the height of the text.
int DrawText(HDC dc, const char *text, int count, RECT *r, UINT format);

// ---- Menus -----------------------------------------------------------------

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_SEPARATOR = 0x0800;

// One entry of a menu resource, written as a flat table: an MF_POPUP entry
// is followed by its own items, and MF_END marks the last entry of a level.
// Separators have MF_SEPARATOR and no text.
struct MenuTemplateItem {
  UINT flags;
  UINT id;
  const char *text;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its popups; FALSE for a menu that does not exist.
BOOL DestroyMenu(HMENU menu);
// Appends a string item (id: command number), a separator, or a popup (id:
// the popup's HMENU cast to UINT_PTR, which the menu then owns).
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, const char *text);
// A menu from the instance's menu resources; null for an unknown name.
HMENU LoadMenu(HINSTANCE instance, const char *name);
// Shows menu as the window's menu bar (null removes it); the old menu is not
// destroyed. The client area shrinks or grows by the menu bar.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
// Tells the host to show the menu bar's present texts and states.
void DrawMenuBar(HWND window);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command number of the item at position; -1 for a popup or none.
UINT GetMenuItemID(HMENU menu, int position);
// Sets MF_CHECKED or MF_UNCHECKED on the item (found by command number in
// the menu and its popups, or by position); the previous state, or -1 when
// there is no such item.
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; the previous state or -1.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's MF_ flags; -1 as UINT when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text; the characters copied, 0 when there is none.
int GetMenuString(HMENU menu, UINT item, char *out, int size, UINT flags);
// The window's system menu (Restore, Move, Size, Minimize, Maximize, Close
// with the SC_* numbers) for a window with WS_SYSMENU; null otherwise.
HMENU GetSystemMenu(HWND window, BOOL revert);

// ---- Accelerators ----------------------------------------------------------

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// key is a virtual key with FVIRTKEY, a character otherwise.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// The instance's accelerator resource; null for an unknown name.
HACCEL LoadAccelerators(HINSTANCE instance, const char *name);
// For a key-down message that matches an entry (the shift keys held exactly
// as the entry says), sends WM_COMMAND with the entry's command and
// notification 1 to window and answers TRUE; FALSE otherwise. A command that
// is an item of the window's menu is checked after WM_INITMENU: a greyed
// one sends nothing, though the key is still taken.
int TranslateAccelerator(HWND window, HACCEL table, MSG *msg);

// ---- Keyboard --------------------------------------------------------------

constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their own virtual keys.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;

// Negative (high bit set) while the key is down, as of the last key message
// taken from the queue.
short GetKeyState(int virtualKey);

// ---- Scroll bars -----------------------------------------------------------

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;

constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

// Sets the range of the window's bar; min == max hides the bar, any other
// range shows it, and showing or hiding changes the client area (WM_SIZE is
// sent). The position is clamped into the range.
BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int *min, int *max);
// Sets the position, clamped to the range; answers the previous position.
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND window, int bar);
// Shows or hides a bar without changing its range.
void ShowScrollBar(HWND window, int bar, BOOL show);

// ---- System metrics --------------------------------------------------------

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;

// The metric's value in pixels (the screen size comes from the screen
// surface); 0 for an unknown index.
int GetSystemMetrics(int index);
// Milliseconds within which a second press is a double click.
UINT GetDoubleClickTime();

// ---- Cursors and icons -----------------------------------------------------

inline const char *const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char *const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char *const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char *const IDC_CROSS = MAKEINTRESOURCE(32515);

inline const char *const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char *const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char *const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char *const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char *const IDI_ASTERISK = MAKEINTRESOURCE(32516);

// A system cursor (null instance, IDC_*) or none for an unknown name.
HCURSOR LoadCursor(HINSTANCE instance, const char *name);
// Makes cursor the one shown (null hides it); answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// A system icon (null instance, IDI_*) or one of the instance's icon
// resources; null for an unknown name.
HICON LoadIcon(HINSTANCE instance, const char *name);

// Sounds the beep that goes with an MB_ICON* type (0xFFFFFFFF: the speaker).
BOOL MessageBeep(UINT type);

// ---- Message boxes ---------------------------------------------------------

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The caption of a message box that is given none.
inline const char *const MESSAGE_BOX_DEFAULT_CAPTION = "Error";
// Control number of a message box's text, for hosts and tests.
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;

// Shows text in a modal box (owner disabled meanwhile, when given) with the
// buttons and icon of type and runs a nested message loop, so painting goes
// on; answers the ID* of the button pressed (Escape: IDCANCEL when the box
// has a Cancel button, IDOK for MB_OK), 0 when the box cannot be made or a
// WM_QUIT ended it (the quit stays queued).
int MessageBox(HWND owner, const char *text, const char *caption, UINT type);

// ---- Dialogs ---------------------------------------------------------------

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;

constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD BS_LEFTTEXT = 0x20;

constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_WHITERECT = 0x06;
constexpr DWORD SS_NOPREFIX = 0x80;

// Button messages and notifications.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BN_CLICKED = 0;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr LRESULT DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Control classes that dialogs and programs may create.
inline constexpr const char *BUTTON_CLASS = "BUTTON";
inline constexpr const char *STATIC_CLASS = "STATIC";
inline constexpr const char *EDIT_CLASS = "EDIT";
inline constexpr const char *LISTBOX_CLASS = "LISTBOX";

// Edit fields: one line of text with a caret and a selection. WM_SETTEXT
// and typing send EN_CHANGE to the parent; typing past the limit beeps.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr UINT EM_GETSEL = 0x00B0;
// lParam = MAKELPARAM(start, end); an end past the text means its end, a
// start of -1 removes the selection.
constexpr UINT EM_SETSEL = 0x00B1;
// wParam = the most characters typing may give (0: 30000).
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EN_CHANGE = 0x0300;
// The limit of an edit field that is given none.
constexpr int EDIT_DEFAULT_LIMIT = 30000;

// List boxes: a column of texts, one of them selected, scrolled by a
// vertical bar of their own when the texts do not fit.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
// Selects the first entry after wParam (-1: from the top) that begins with
// the text, without regard to case; its index or LB_ERR.
constexpr UINT LB_SELECTSTRING = 0x018C;
// Adds the names in the current folder (or the folder the pattern names)
// that match the pattern (lParam) and the DDL_* attribute (wParam): the
// index of the last entry added, LB_ERR when the folder cannot be listed.
constexpr UINT LB_DIR = 0x018D;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr LRESULT LB_ERR = -1;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;

// DlgDirList and LB_DIR attributes. There are no drives on this system:
// DDL_DRIVES adds nothing. Folders are listed as "[name]", ".." among them
// below the root; names beginning with '.' only match patterns that do.
constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_DRIVES = 0x4000;
constexpr UINT DDL_EXCLUSIVE = 0x8000;

// One control of a dialog template, in dialog units. className is a control
// class; style holds WS_* and the class's BS_*/SS_* bits (WS_CHILD and
// WS_VISIBLE are added); text is an icon name for SS_ICON.
struct DialogItemTemplate {
  const char *className;
  DWORD style;
  int x;
  int y;
  int cx;
  int cy;
  int id;
  const char *text;
};

// A dialog template: style, place and size in dialog units, caption, and the
// font (DS_SETFONT) whose character size fixes the dialog units; without
// DS_SETFONT the system font does.
struct DialogTemplate {
  DWORD style;
  int x;
  int y;
  int cx;
  int cy;
  const char *caption;
  const char *fontName;
  int pointSize;
  const DialogItemTemplate *items;
  size_t itemCount;
};

// Runs the instance's dialog resource modally over owner (disabled
// meanwhile): sends WM_INITDIALOG, then runs a nested message loop with
// IsDialogMessage until EndDialog; answers EndDialog's value, -1 when the
// template is unknown or the dialog cannot be made. A WM_QUIT taken by the
// loop ends the dialog with 0 and is queued again.
int DialogBox(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc, LPARAM initParam);
// A modeless dialog (shown when its template has WS_VISIBLE); the caller
// feeds it through IsDialogMessage and destroys it with DestroyWindow; null
// when the template is unknown.
HWND CreateDialog(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc);
// Ends a modal dialog with result once its procedure returns; FALSE for a
// window that is not a dialog.
BOOL EndDialog(HWND dialog, int result);
// Handles keyboard input for the dialog (Enter: the default button's
// command or IDOK; Escape: IDCANCEL; Tab moves the focus; Space presses the
// focused button) and dispatches its other messages; TRUE when the message
// was for the dialog or its controls.
BOOL IsDialogMessage(HWND dialog, MSG *msg);
// The default handling of a dialog window (its procedure answered FALSE):
// WM_CLOSE sends IDCANCEL, activation puts the focus on a control,
// DM_GETDEFID and DM_SETDEFID read and move the default push button.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Converts a rectangle from the dialog's units to pixels.
BOOL MapDialogRect(HWND dialog, RECT *r);
// The system font's dialog base units, MAKELONG(x, y).
LONG GetDialogBaseUnits();

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char *text);
int GetDlgItemText(HWND dialog, int id, char *out, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button numbered check and unchecks the others numbered first
// to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Makes the folder of pathSpec current and fills the list box listId with
// what attribute asks for in it (the pattern of pathSpec, "*" when pathSpec
// is a folder); shows the current folder in the static staticId (0: none).
// pathSpec (at least pathSize bytes) keeps the pattern. FALSE, changing
// nothing, when the folder cannot be entered or listed.
int DlgDirList(HWND dialog, char *pathSpec, int pathSize, int listId, int staticId, UINT attribute);
// Copies the list box's selected entry into out (size bytes): a folder as
// its name followed by '/' (answers TRUE), a file as its name (FALSE). An
// entry that does not fit leaves out empty.
BOOL DlgDirSelect(HWND dialog, char *out, int size, int listId);

// ---- The clipboard ---------------------------------------------------------
// One clipboard for the whole process (the desktop's, through the host, when
// one connects it). It owns the data handed to it: handles it gives out stay
// its own and must be copied to be kept. Delayed formats are rendered by
// their owner's WM_RENDERFORMAT (wParam = the format) when first asked for,
// all of them by WM_RENDERALLFORMATS when the owner is destroyed while it
// owns the clipboard; the owner in turn hands the data over with
// SetClipboardData. WM_DESTROYCLIPBOARD tells an owner that its contents
// were emptied (by itself, another window or another program).

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
// A PackedDib of 32 bits per pixel (blue, green, red, then the opacity:
// 0 transparent, 255 opaque), for pictures with transparent pixels.
constexpr UINT CF_DIBV5 = 17;

// Opens the clipboard for window (may be null); FALSE while another window
// has it open.
BOOL OpenClipboard(HWND window);
// FALSE when it was not open.
BOOL CloseClipboard();
// Frees every format and makes the window that opened it the owner; FALSE
// when the clipboard is not open.
BOOL EmptyClipboard();
// Puts data under format (CF_BITMAP and CF_PALETTE: a GDI object; other
// formats: a memory block), freeing what the format held; null data offers
// the format for delayed rendering. Allowed while open, and to the owner
// while it renders. Answers data, or null on failure (nothing is taken).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data of format, rendered first when it was delayed; null when the
// clipboard is not open or holds no such data.
HANDLE GetClipboardData(UINT format);
// Whether format is there, delayed or not; the clipboard need not be open.
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// ---- Files dropped from the desktop ----------------------------------------
// A window that accepts files gets WM_DROPFILES when the user drops files on
// it; the HDROP names them and belongs to the window until DragFinish.
using HDROP = HGLOBAL;

void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; else copies the name of file
// index into buffer (cut to size - 1 characters) and answers its length, or
// with a null buffer the length alone; 0 for no such file.
UINT DragQueryFile(HDROP drop, UINT index, char *buffer, UINT size);
void DragFinish(HDROP drop);

// ---- Instances and resources -----------------------------------------------
// Resources are tables the program registers with its instance before it
// loads them; names are compared without case, numbers made with
// MAKEINTRESOURCE are their own names. The tables must outlive the instance.

// A new program instance with no resources.
HINSTANCE createProgramInstance();
// Releases the instance and its resources (its windows must be gone).
void destroyProgramInstance(HINSTANCE instance);

// Each answers FALSE when the name is already taken or the table is empty
// (a dialog template may have no controls, but not a count without them).
BOOL registerMenuResource(HINSTANCE instance, const char *name, const MenuTemplateItem *items, size_t count);
BOOL registerAcceleratorResource(HINSTANCE instance, const char *name, const ACCEL *entries, size_t count);
BOOL registerDialogResource(HINSTANCE instance, const char *name, const DialogTemplate *dialog);
// An icon of width x height pixels (0x00RRGGBB, rows top first; 0xFF000000
// marks a transparent pixel).
BOOL registerIconResource(HINSTANCE instance, const char *name, int width, int height, const uint32_t *pixels);

#endif

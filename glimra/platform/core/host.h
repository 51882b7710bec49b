// What a host (the desktop or the headless one) provides to the window
// services, and the calls through which it reports what the user did. With no
// host installed the services run headless: nothing is shown and nothing
// arrives from outside.
#ifndef GLIMRA_PLATFORM_CORE_HOST_H
#define GLIMRA_PLATFORM_CORE_HOST_H

#include <string>
#include <vector>

#include "glimra/platform/core/print_job.h"
#include "glimra/platform/core/printer.h"
#include "glimra/platform/core/surface.h"
#include "glimra/platform/core/types.h"

namespace glimra::platform {

// Bits of HostHooks::windowChanged.
constexpr unsigned HOST_TITLE = 0x01;
constexpr unsigned HOST_GEOMETRY = 0x02;    // outer or client rectangle, frame
constexpr unsigned HOST_VISIBILITY = 0x04;  // shown, hidden, minimised, maximised
constexpr unsigned HOST_MENU = 0x08;        // menu bar replaced, or its texts and states
constexpr unsigned HOST_SCROLLBARS = 0x10;  // shown, hidden, range or position
constexpr unsigned HOST_ENABLED = 0x20;
constexpr unsigned HOST_STYLE = 0x40;
constexpr unsigned HOST_CONTROLS = 0x80;  // a child came, went, or changed text, state or place
constexpr unsigned HOST_ACTIVE = 0x100;   // became the active window: keys go to it

// Every hook may be null, and is unless the host fills it. Hooks are told about top-level windows only
// (dialogs and message boxes included); children are drawn into their
// top-level window's surface, and a change of a child reaches its top-level
// window as HOST_CONTROLS.
struct HostHooks {
  void (*windowCreated)(HWND window) = nullptr;
  void (*windowDestroyed)(HWND window) = nullptr;
  void (*windowChanged)(HWND window, unsigned changes) = nullptr;
  // Pixels of the window's client surface inside area (client coordinates)
  // may have changed.
  void (*present)(HWND window, const RECT &area) = nullptr;
  // Moves what the desktop has for us into the queue (through the report
  // calls below). With wait, blocks until something arrives. Answers false
  // when nothing can ever arrive.
  bool (*processEvents)(bool wait) = nullptr;
  // A modal dialog or message box has shown and its loop found nothing to
  // do (at most once per pass of the loop).
  void (*modalIdle)(HWND dialog) = nullptr;
  void (*modalStarted)(HWND dialog) = nullptr;
  void (*modalEnded)(HWND dialog, int result) = nullptr;
  void (*cursorChanged)(HCURSOR cursor) = nullptr;
  void (*beep)(UINT type) = nullptr;
  // The clipboard, for a host that connects it to the desktop's. The
  // layer's clipboard was closed with new contents: offer its formats to
  // the desktop (their data is read with clipboardDataForDesktop when
  // another program asks).
  void (*clipboardChanged)() = nullptr;
  // While another program's data stands for the clipboard (after
  // reportClipboardTakenOver): whether it gives format, and a new handle
  // of that format made from it (null when it cannot), which the layer's
  // clipboard then owns.
  bool (*desktopClipboardHas)(UINT format) = nullptr;
  HANDLE (*desktopClipboardData)(UINT format) = nullptr;

  // Printing (hosts without printers leave these null). The page the
  // printer prints on; false when the host has no such printer (CreateDC
  // then fails).
  // Shows on the desktop now what was presented so far (GdiFlush).
  void (*showNow)() = nullptr;

  // The sheet asked for is settings' (0 by 0: the printer's own, or the
  // locale's for a file).
  bool (*printerFormat)(const PrinterName &printer, const DEVMODE &settings, PageFormat *format) = nullptr;
  // STARTDOC: makes ready to take the document's pages; false refuses it.
  bool (*startDocument)(const PrintJob &job) = nullptr;
  // NEWFRAME: sends a finished page, calling job.keepGoing() between its
  // steps and stopping when that answers false; answers whether the page
  // went out.
  bool (*printPage)(const PrintJob &job, const PrintedPage &page) = nullptr;
  // ENDDOC (complete): prints the document, answering whether it went out,
  // calling job.keepGoing() while it works and once before the document
  // goes out; when that answers false nothing goes out. Otherwise the
  // document is abandoned: nothing of it may stay (no file, no job).
  bool (*endDocument)(const PrintJob &job, bool complete) = nullptr;
  // Every escape sent to a printer context, with its answer.
  void (*printerEscape)(int escape, int result) = nullptr;
  // The desktop's default printer as a [windows] "device" entry, answered
  // for that entry when the initialisation file has none; false for none.
  bool (*defaultPrinterEntry)(std::string *entry) = nullptr;
  // The desktop's print dialog over owner, starting at printer (an empty
  // device: the desktop's default) and settings; true with the user's
  // choice in both once they confirm (PrintDlg).
  bool (*printDialog)(HWND owner, PrinterName *printer, DEVMODE *settings) = nullptr;

  // As processEvents with wait, giving up after milliseconds, when a timer
  // is then due. Null: the host is waited for as if there were no timer
  // (which then fires only while the host hands over something).
  bool (*waitForEvents)(int milliseconds) = nullptr;
};

// Installs the host (null: none); the table must outlive its use.
void installHost(const HostHooks *hooks);

// Destroys every window, menu, class and instance, empties the queue and the
// input state, and forgets the host: a fresh start for the next test.
void resetWindowSystem();

// ---- What a host reads -------------------------------------------------

// Top-level windows in creation order.
std::vector<HWND> topLevelWindows();
// The client pixels of a top-level window (children are drawn into it);
// null for a child or a missing window.
Surface *clientSurface(HWND window);
// The client area inside the outer rectangle (left, top: offset from the
// outer top-left).
RECT clientRectInWindow(HWND window);
// Whether the bar shows (its range is not empty, or ShowScrollBar).
bool scrollBarShown(HWND window, int bar);
bool isDialogWindow(HWND window);
// The MB_* type of a message box; 0 for other windows.
UINT messageBoxType(HWND window);
// Children of a window in creation order.
std::vector<HWND> childWindows(HWND window);
// The class name of a window ("" when it does not exist).
const char *windowClassName(HWND window);

// The icon of the window's class; null when it has none.
HICON classIcon(HWND window);
// The icon a static icon control shows; null for other windows.
HICON controlIcon(HWND control);
// The pixels of an icon resource (0x00RRGGBB, rows top first, 0xFF000000
// transparent); false for a system icon, which has none.
bool iconImage(HICON icon, int *width, int *height, const uint32_t **pixels);
// The system cursor a handle stands for (the IDC_* number), 0 for none.
unsigned cursorId(HCURSOR cursor);
// Whether the layer has the key down, as the host last reported it.
bool keyReportedDown(UINT virtualKey);

// The formats the layer's clipboard holds, delayed or not, in the order
// they were put there; none while another program's data stands for it.
std::vector<UINT> clipboardFormats();
// The data of one of them, rendered by its owner first when delayed; the
// clipboard keeps the handle. Null when there is none.
HANDLE clipboardDataForDesktop(UINT format);

// ---- What a host reports -------------------------------------------------
// time is in milliseconds of the host's clock; it decides double clicks.

// A key went down or up; goes to the window that has the focus when the
// message is taken (the active window when none has it). Alt held makes
// WM_SYSKEYDOWN and WM_SYSKEYUP.
void reportKey(UINT virtualKey, bool down, DWORD time);
// A mouse message (WM_MOUSEMOVE or a button message) at a point of the
// top-level window's client area; goes to the capture window, else to the
// child under the point. A second press within the double-click time and
// distance becomes a double click for CS_DBLCLKS classes.
void reportMouse(HWND topLevel, UINT message, POINT client, WPARAM buttons, DWORD time);
// A press on the frame, caption or menu bar (WM_NCLBUTTONDOWN and kin).
void reportNonClientMouse(HWND topLevel, UINT message, WPARAM hitTest, POINT screen, DWORD time);
// The desktop gave the window this much room for its client area and
// scroll bars.
void reportResized(HWND topLevel, int width, int height);
// The desktop moved the window's outer top-left.
void reportMoved(HWND topLevel, int x, int y);
// The desktop minimised, maximised or restored the window (SW_MINIMIZE,
// SW_MAXIMIZE, SW_RESTORE).
void reportShowState(HWND topLevel, int showCommand);
// The desktop activated or deactivated the window. A disabled window that
// the desktop activates passes the activation to the enabled window it owns
// (the dialog it waits for).
void reportActivated(HWND topLevel, bool active);
// The user asked to close the window: WM_SYSCOMMAND SC_CLOSE is queued.
void reportCloseRequested(HWND topLevel);
// A menu of the window is about to open: WM_INITMENU is sent now, so the
// host may read the states afterwards.
void reportMenuOpening(HWND topLevel);
// The user chose an item: WM_COMMAND (WM_SYSCOMMAND for system menu items)
// is queued when the item exists and is enabled; answers whether it was.
bool reportMenuChosen(HWND topLevel, UINT id);
// Another program put data on the desktop's clipboard: the layer's own
// contents are emptied (WM_DESTROYCLIPBOARD to their owner) and the
// desktop's data stand for them through the host's clipboard hooks.
void reportClipboardTakenOver();
// The desktop needs this width for the window's present menu bar on one
// line; the window is kept at least that wide (with its frame) from its next
// sizing on.
void reportMenuBarWidth(HWND topLevel, int width);
// The desktop needs this outer width to show the dialog's caption whole; a
// dialog is kept at least that wide from its next sizing on.
void reportCaptionWidth(HWND dialog, int width);
// The user worked a scroll bar (SB_* code, thumb position for
// SB_THUMBPOSITION and SB_THUMBTRACK).
void reportScroll(HWND topLevel, int bar, UINT code, int pos);
// A character was typed (text the keys gave, beyond what TranslateMessage
// makes of letters and digits): WM_CHAR is queued for the focus window.
void reportCharacter(char c, DWORD time);

// Whether files dropped on the top-level window are taken now: it accepts
// them (DragAcceptFiles) and is enabled (no modal dialog waits over it).
bool windowTakesDroppedFiles(HWND topLevel);
// The user dropped files (full paths) on the window: WM_DROPFILES is queued
// when it takes them; answers whether it did.
bool reportFilesDropped(HWND topLevel, const std::vector<std::string> &paths);

// A desktop widget standing for a control took the keyboard focus.
void reportControlFocused(HWND control);
// The user changed the text or the selection of an edit field in its
// widget: the field takes them at once (the text cut to its limit) and
// EN_CHANGE is queued for its parent when the text changed.
void reportEditChanged(HWND control, const char *text, int selectionStart, int selectionEnd);
// The user selected an entry of a list box in its widget (and, with
// doubleClick, double-clicked it): LBN_SELCHANGE and LBN_DBLCLK are queued
// for the parent of a notifying list box.
void reportListChosen(HWND control, int index, bool doubleClick);

}  // namespace glimra::platform

#endif

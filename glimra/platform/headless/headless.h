// The headless host: windows live in memory on a screen of a set size. Tests
// drive programs through it: post input and commands, run the loop until
// idle, read titles, client pixels and scroll bars, and answer message boxes
// and dialogs from a script.
#ifndef GLIMRA_PLATFORM_HEADLESS_HEADLESS_H
#define GLIMRA_PLATFORM_HEADLESS_HEADLESS_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glimra/platform/core/print_job.h"
#include "glimra/platform/core/printer.h"
#include "glimra/platform/core/surface.h"
#include "glimra/platform/core/types.h"

namespace glimra::headless {

// Starts afresh (every window, class and queued message gone) with the
// headless host installed and a screen of width x height.
void start(int screenWidth = 1024, int screenHeight = 768);
// Removes the host and resets the window services.
void stop();

// Dispatches messages (paints included) until nothing waits, at most
// maxMessages of them. Answers the number dispatched; stops early at WM_QUIT,
// whose code quitCode() then reports.
int runUntilIdle(int maxMessages = 100000);
std::optional<int> quitCode();

// Runs programMain with a new instance and the command line; scripted input
// queued with later() is fed whenever the program waits. When the steps are
// used up, keys and buttons still held are released, and after that a wait
// ends the program's loop (GetMessage answers WM_QUIT with 0). Answers
// programMain's result.
int runProgram(int (*programMain)(HINSTANCE instance, const char *cmdLine), const char *cmdLine);
// Queues a step that runs when the program next waits for a message with an
// empty queue.
void later(std::function<void()> step);

// Input, as the desktop would report it. Keys go to the focus window.
void keyDown(UINT virtualKey);
void keyUp(UINT virtualKey);
// Down and up; with alt, Alt is held around it.
void pressKey(UINT virtualKey, bool alt = false);
// Types text into the focus window as characters (WM_CHAR), as a desktop
// that reports the characters its keys give.
void typeText(const char *text);
void mouse(HWND topLevel, UINT message, int x, int y, WPARAM buttons = 0);
// Press and release of the left button at a client point.
void click(HWND topLevel, int x, int y);
void doubleClick(HWND topLevel, int x, int y);
// Advances the input clock (double clicks need presses close in time).
void advanceClock(DWORD milliseconds);
// Opens the window's menu (WM_INITMENU) and chooses the item; false when it
// is missing or greyed.
bool chooseMenuItem(HWND topLevel, UINT id);
void closeWindow(HWND topLevel);
void resizeClient(HWND topLevel, int width, int height);
void scroll(HWND topLevel, int bar, UINT code, int pos = 0);

// What the window shows.
std::string title(HWND window);
const glimra::platform::Surface &clientPixels(HWND topLevel);
uint32_t pixel(HWND topLevel, int x, int y);
struct ScrollState {
  bool shown;
  int min;
  int max;
  int pos;
};
ScrollState scrollState(HWND window, int bar);
// The MF_* state of an item of the window's menu bar, -1 as UINT for none.
UINT menuState(HWND topLevel, UINT id);

// A modal dialog or message box as it was shown.
struct ShownModal {
  bool messageBox;
  std::string caption;
  std::string text;                   // the message box's text
  UINT type;                          // MB_* of a message box
  std::vector<std::string> controls;  // texts of the dialog's controls
  int result;
  bool answered;  // false when no script step was left
};
const std::vector<ShownModal> &shownModals();

// The next modal gets this step once it waits for input; the step acts on
// the dialog (click buttons, press keys, EndDialog). Steps are used in order.
void answerModal(std::function<void(HWND dialog)> step);
// Shorthand: press the message box's button with this ID*.
void answerMessageBox(int button);
// Presses a dialog's button as a click would.
void clickButton(HWND dialog, int id);
// Clicks (twice with doubleClick) a point of a dialog control's client
// area.
void clickControl(HWND dialog, int id, int x, int y, bool doubleClick = false);

// ---- Printing ----------------------------------------------------------

// Every printer a program names exists and prints on pages of this format
// (2550 x 3300 pixels at 300 dpi, US Letter, after start()).
void setPrinterPage(const glimra::platform::PageFormat &format);
// With false, no printer exists (CreateDC fails).
void setPrintersAvailable(bool available);
// With true, every printer refuses to start a document (STARTDOC fails).
void setPrintersRefuseDocuments(bool refuse);

// The print dialog (PrintDlg) answers with step, which gets the printer
// and settings it starts at and may change them; it confirms when step
// answers true. Without one it confirms what it starts at, as Enter would.
void answerPrintDialog(std::function<bool(glimra::platform::PrinterName &, DEVMODE &)> step);
// The printers the print dialogs started at, in order.
const std::vector<glimra::platform::PrinterName> &printDialogsShown();

// A document as the printer received it.
struct PrintedDocument {
  glimra::platform::PrinterName printer;
  glimra::platform::PageFormat format;
  int copies;
  std::string name;
  std::vector<glimra::platform::Surface> pages;
  std::vector<RECT> inked;  // of each page
  bool printed;             // ENDDOC sent it
  bool abandoned;           // nothing of it was kept
};
const std::vector<PrintedDocument> &printedDocuments();
// The escapes sent to printer contexts, in order, and their answers.
const std::vector<int> &printerEscapes();
const std::vector<int> &printerEscapeResults();
// Runs step once while the next page is being sent, before the printer
// first asks the abort procedure whether to go on.
void whilePrinting(std::function<void()> step);

int beepCount();
unsigned cursorShown();  // the IDC_* number of the present cursor, 0 for none

}  // namespace glimra::headless

#endif

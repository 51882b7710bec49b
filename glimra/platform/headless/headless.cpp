// The headless host: hook table, input clock, scripted steps and answers,
// and the record of what was shown.
#include "glimra/platform/headless/headless.h"

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"
#include "glimra/platform/headless/window_dump.h"

namespace glimra::headless {

namespace {

using namespace glimra::platform;

// Everything a script queues and everything the host records. start() and stop() assign a fresh
// one over it, so nothing carries over from one run to the next.
struct HeadlessState {
  // In milliseconds; tick() adds 10 before each report, so the first input after start() is
  // stamped 1010.
  DWORD clock = 1000;
  std::optional<int> quit;
  std::deque<std::function<void()>> steps;
  std::deque<std::function<void(HWND)>> answers;
  std::vector<ShownModal> modals;
  // Kept as an index, not a pointer: a dialog opened from another appends to modals, which may
  // move the records.
  std::vector<std::pair<HWND, size_t>> openModals;  // dialog, index in modals
  int beeps = 0;
  std::set<UINT> keysHeld;
  std::map<UINT, HWND> buttonsHeld;  // release message, window pressed in
  POINT pointer{};                   // where the pointer was last
  PageFormat printerPage{2550, 3300, 300, 300};
  bool printersAvailable = true;
  bool printersRefuseDocuments = false;
  std::vector<PrintedDocument> documents;
  std::vector<int> escapes;
  std::vector<int> escapeResults;
  std::function<void()> whilePrinting;
  std::function<bool(PrinterName &, DEVMODE &)> printDialogAnswer;
  std::vector<PrinterName> printDialogs;
};

// The object stays at one address; start() and stop() only replace its contents, so the references
// handed out by shownModals() and the like stay valid but show the new, empty lists.
HeadlessState &state() {
  static HeadlessState s;
  return s;
}

std::string windowText(HWND window) {
  char buffer[1024];
  GetWindowText(window, buffer, sizeof buffer);
  return buffer;
}

// When the script is done, whatever it still holds down is let go, so that
// loops waiting for a release end.
bool releaseHeldInput() {
  // False tells the waiting loop that neither a step nor a held key or button is left, which ends
  // it.
  HeadlessState &s = state();
  if (s.keysHeld.empty() && s.buttonsHeld.empty()) return false;
  // Walks a copy, because keyUp() erases the key from keysHeld; the buttons below are copied for
  // the same reason.
  for (UINT key : std::set<UINT>(s.keysHeld)) keyUp(key);
  auto buttons = s.buttonsHeld;
  for (auto &[release, window] : buttons) mouse(window, release, s.pointer.x, s.pointer.y);
  return true;
}

// Without wait there is nothing to do, since scripted input comes only when the program would
// block. With it, one step runs per call, so the program can handle what that step caused before
// the next one.
bool processEvents(bool wait) {
  HeadlessState &s = state();
  if (!wait) return true;
  if (s.steps.empty()) return releaseHeldInput();
  // Taken off the queue before it runs: a step may call later() or enter a loop that waits, and
  // that wait must find the next step, not this one again.
  auto step = std::move(s.steps.front());
  s.steps.pop_front();
  step();
  return true;
}

// Finds dialogs that are still open only. The pointer holds until the next modalStarted(), whose
// push_back may move the records.
ShownModal *recordOf(HWND dialog) {
  HeadlessState &s = state();
  for (auto &[d, index] : s.openModals) {
    if (d == dialog) return &s.modals[index];
  }
  return nullptr;
}

// Copies caption, text and control texts now, before an answer can change or close the dialog.
void modalStarted(HWND dialog) {
  HeadlessState &s = state();
  ShownModal shown{};
  shown.caption = windowText(dialog);
  shown.type = messageBoxType(dialog);
  // MB_OK is 0, so a type of 0 does not rule out a message box; the text control then decides.
  shown.messageBox = shown.type != 0 || GetDlgItem(dialog, MESSAGE_BOX_TEXT_ID) != nullptr;
  shown.text = windowText(GetDlgItem(dialog, MESSAGE_BOX_TEXT_ID));
  for (HWND child : childWindows(dialog)) shown.controls.push_back(windowText(child));
  // Assumed until modalIdle() finds no answer left.
  shown.answered = true;
  s.modals.push_back(shown);
  s.openModals.emplace_back(dialog, s.modals.size() - 1);
}

// Each call uses one answer. A dialog that stays open and idles again takes the next one, and once
// none is left it is ended with 0, so an unscripted dialog cannot hang the run.
void modalIdle(HWND dialog) {
  HeadlessState &s = state();
  if (s.answers.empty()) {
    if (ShownModal *shown = recordOf(dialog)) shown->answered = false;
    EndDialog(dialog, 0);
    return;
  }
  // Removed before it runs, since the answer may open another dialog that takes its own answer
  // from the front.
  auto answer = std::move(s.answers.front());
  s.answers.pop_front();
  answer(dialog);
}

void modalEnded(HWND dialog, int result) {
  HeadlessState &s = state();
  // Must come before the erase below, as recordOf() searches openModals. The erase keeps a later
  // dialog with the same handle from writing to this record.
  if (ShownModal *shown = recordOf(dialog)) shown->result = result;
  std::erase_if(s.openModals, [dialog](const auto &entry) { return entry.first == dialog; });
}

void beep(UINT) { ++state().beeps; }

void present(HWND window, const RECT &) { dumpWindowIfAsked(window); }

// The printer's page, or the sheet asked for at the printer's resolution.
bool printerFormat(const PrinterName &, const DEVMODE &settings, PageFormat *format) {
  *format = state().printerPage;
  // Paper sizes are in tenths of a millimetre, 254 to the inch. A4 (2100 x 2970) at 300 dpi gives
  // 2480 x 3507 pixels, fractions dropped. Unless both sides are set, the printer's own page
  // stands.
  if (settings.dmPaperWidth > 0 && settings.dmPaperLength > 0) {
    format->width = settings.dmPaperWidth * format->dpiX / 254;
    format->height = settings.dmPaperLength * format->dpiY / 254;
  }
  return state().printersAvailable;
}

// A refused document leaves no record. An accepted one becomes the last entry, which printPage()
// and endDocument() write to, so they need a started document.
bool startDocument(const PrintJob &job) {
  if (state().printersRefuseDocuments) return false;
  state().documents.push_back(
      PrintedDocument{job.printer, job.format, job.copies, job.documentName, {}, {}, false, false});
  return true;
}

bool printPage(const PrintJob &job, const PrintedPage &page) {
  HeadlessState &s = state();
  // Cleared before the call, so the step runs once and may itself set one for the following page.
  if (auto step = std::exchange(s.whilePrinting, nullptr)) step();
  // A page refused here is not recorded; one refused by the second question below is already kept,
  // until endDocument() learns that the document is incomplete.
  if (!job.keepGoing()) return false;
  s.documents.back().pages.push_back(page.surface);
  s.documents.back().inked.push_back(page.inked);
  return job.keepGoing();
}

// An incomplete document loses its pages but keeps its entry, so a test can still see that it was
// started and abandoned.
bool endDocument(const PrintJob &, bool complete) {
  PrintedDocument &document = state().documents.back();
  document.printed = complete;
  document.abandoned = !complete;
  if (!complete) {
    document.pages.clear();
    document.inked.clear();
  }
  return true;
}

bool printDialog(HWND, PrinterName *printer, DEVMODE *settings) {
  HeadlessState &s = state();
  // Recorded before the answer runs, which may change the printer. The answer is not used up: it
  // serves later dialogs too.
  s.printDialogs.push_back(*printer);
  return !s.printDialogAnswer || s.printDialogAnswer(*printer, *settings);
}

void printerEscape(int escape, int result) {
  // Both lists grow together, so an escape and its result share an index.
  state().escapes.push_back(escape);
  state().escapeResults.push_back(result);
}

// Designated initialisers must follow the order in which HostHooks declares its members.
const HostHooks hooks{
    .present = present,
    .processEvents = processEvents,
    .modalIdle = modalIdle,
    .modalStarted = modalStarted,
    .modalEnded = modalEnded,
    .beep = beep,
    .printerFormat = printerFormat,
    .startDocument = startDocument,
    .printPage = printPage,
    .endDocument = endDocument,
    .printerEscape = printerEscape,
    .printDialog = printDialog,
};

DWORD tick() { return state().clock += 10; }

}  // namespace

void start(int screenWidth, int screenHeight) {
  // Comes before installHost(), because this reset is also what stop() relies on to remove the
  // host.
  resetWindowSystem();
  forgetDumpedWindows();
  state() = HeadlessState{};
  setScreenSize(screenWidth, screenHeight);
  installHost(&hooks);
}

void stop() {
  resetWindowSystem();
  forgetDumpedWindows();
  state() = HeadlessState{};
}

// PeekMessage does not block on an empty queue, so steps from later() run only if a dispatched
// procedure itself waits. The limit stops programs that keep posting to themselves.
int runUntilIdle(int maxMessages) {
  HeadlessState &s = state();
  int dispatched = 0;
  MSG msg;
  while (dispatched < maxMessages && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is neither dispatched nor counted. The code stays in quit until start() or stop(),
    // even through further runs.
    if (msg.message == WM_QUIT) {
      s.quit = static_cast<int>(msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++dispatched;
  }
  return dispatched;
}

std::optional<int> quitCode() { return state().quit; }

// The program runs its own message loop, so its exit shows in the result, not in quitCode().
int runProgram(int (*programMain)(HINSTANCE instance, const char *cmdLine), const char *cmdLine) {
  return programMain(createProgramInstance(), cmdLine != nullptr ? cmdLine : "");
}

void later(std::function<void()> step) { state().steps.push_back(std::move(step)); }

// A repeated call reports the key again but holds it once, so one keyUp() releases it.
void keyDown(UINT virtualKey) {
  state().keysHeld.insert(virtualKey);
  reportKey(virtualKey, true, tick());
}

void keyUp(UINT virtualKey) {
  state().keysHeld.erase(virtualKey);
  reportKey(virtualKey, false, tick());
}

void pressKey(UINT virtualKey, bool alt) {
  if (alt) keyDown(VK_MENU);
  keyDown(virtualKey);
  keyUp(virtualKey);
  if (alt) keyUp(VK_MENU);
}

void typeText(const char *text) {
  for (const char *c = text; *c != '\0'; ++c) reportCharacter(*c, tick());
}

void mouse(HWND topLevel, UINT message, int x, int y, WPARAM buttons) {
  HeadlessState &s = state();
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
    s.buttonsHeld[message + 1] = topLevel;  // each button's release follows its press
  } else {
    // Moves come here too; they match no release message, so nothing is erased.
    s.buttonsHeld.erase(message);
  }
  s.pointer = {x, y};
  reportMouse(topLevel, message, {x, y}, buttons, tick());
}

void click(HWND topLevel, int x, int y) {
  mouse(topLevel, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  mouse(topLevel, WM_LBUTTONUP, x, y, 0);
}

// With 10 ms per report, the second press comes 20 ms after the first, at the same point.
void doubleClick(HWND topLevel, int x, int y) {
  click(topLevel, x, y);
  click(topLevel, x, y);
}

void advanceClock(DWORD milliseconds) { state().clock += milliseconds; }

bool chooseMenuItem(HWND topLevel, UINT id) {
  // Goes first so the program can enable or grey items before the choice is judged.
  reportMenuOpening(topLevel);
  return reportMenuChosen(topLevel, id);
}

void closeWindow(HWND topLevel) { reportCloseRequested(topLevel); }

// The reported size includes the shown scroll bars: for a 400 x 300 client with only a vertical
// bar 16 wide, 416 x 300 is reported.
void resizeClient(HWND topLevel, int width, int height) {
  int scrollX = scrollBarShown(topLevel, SB_VERT) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  int scrollY = scrollBarShown(topLevel, SB_HORZ) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  reportResized(topLevel, width + scrollX, height + scrollY);
}

void scroll(HWND topLevel, int bar, UINT code, int pos) { reportScroll(topLevel, bar, code, pos); }

std::string title(HWND window) { return windowText(window); }

const Surface &clientPixels(HWND topLevel) {
  static const Surface none;
  const Surface *s = clientSurface(topLevel);
  return s != nullptr ? *s : none;
}

uint32_t pixel(HWND topLevel, int x, int y) {
  const Surface &s = clientPixels(topLevel);
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.at(x, y);
}

ScrollState scrollState(HWND window, int bar) {
  ScrollState st{};
  st.shown = scrollBarShown(window, bar);
  GetScrollRange(window, bar, &st.min, &st.max);
  st.pos = GetScrollPos(window, bar);
  return st;
}

// MF_BYCOMMAND searches by ID rather than position, so items inside the bar's popups are found
// too.
UINT menuState(HWND topLevel, UINT id) { return GetMenuState(GetMenu(topLevel), id, MF_BYCOMMAND); }

const std::vector<ShownModal> &shownModals() { return state().modals; }

void answerModal(std::function<void(HWND dialog)> step) { state().answers.push_back(std::move(step)); }

// If the box has no such button the click does nothing, and the box stays open for the next
// answer.
void answerMessageBox(int button) {
  answerModal([button](HWND dialog) { clickButton(dialog, button); });
}

void clickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return;
  RECT outer{};
  GetWindowRect(button, &outer);
  // Mouse input is reported to the top-level window, so the button's centre is turned into the
  // dialog's client coordinates. A button from (100, 50) to (180, 70) on screen has its centre at
  // (140, 60); with the dialog's client origin at (90, 30) the click lands at (50, 30).
  POINT p{(outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2};
  ScreenToClient(dialog, &p);
  click(dialog, p.x, p.y);
}

void clickControl(HWND dialog, int id, int x, int y, bool doubleClick) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  POINT p{x, y};
  ClientToScreen(control, &p);
  ScreenToClient(dialog, &p);
  if (doubleClick) {
    // Qualified because the parameter hides the function of the same name.
    glimra::headless::doubleClick(dialog, p.x, p.y);
  } else {
    click(dialog, p.x, p.y);
  }
}

void setPrinterPage(const PageFormat &format) { state().printerPage = format; }

void setPrintersAvailable(bool available) { state().printersAvailable = available; }

void setPrintersRefuseDocuments(bool refuse) { state().printersRefuseDocuments = refuse; }

const std::vector<PrintedDocument> &printedDocuments() { return state().documents; }

const std::vector<int> &printerEscapes() { return state().escapes; }

const std::vector<int> &printerEscapeResults() { return state().escapeResults; }

void whilePrinting(std::function<void()> step) { state().whilePrinting = std::move(step); }

void answerPrintDialog(std::function<bool(PrinterName &, DEVMODE &)> step) {
  state().printDialogAnswer = std::move(step);
}

const std::vector<PrinterName> &printDialogsShown() { return state().printDialogs; }

int beepCount() { return state().beeps; }

unsigned cursorShown() { return cursorId(GetCursor()); }

}  // namespace glimra::headless

// Dialogs from templates: creation in dialog units, WM_INITDIALOG, the modal
// loop, EndDialog and the dialog window's default handling.
#include <algorithm>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

const char *const DIALOG_CLASS = "#DIALOG";

namespace {

// Null both for a window that is gone and for one that is not a dialog. Callers look the state up
// again after running messages, because a handler may have destroyed the dialog meanwhile.
DialogState *dialogOf(HWND window) {
  WindowObject *w = liveWindow(window);
  return w == nullptr ? nullptr : w->dialog.get();
}

const DialogTemplate *findTemplate(HINSTANCE instance, const char *name) {
  const auto *resource = findResource(instance, &InstanceObject::dialogs, name);
  return resource == nullptr ? nullptr : resource->dialog;
}

// Horizontal dialog units are quarters of unitX and vertical ones eighths of unitY. Position and
// size are each rounded down separately: with unitX 7, x = 5 and cx = 10 give left 35 / 4 = 8 and
// right 8 + 70 / 4 = 25.
RECT toPixels(int x, int y, int cx, int cy, int unitX, int unitY) {
  int left = x * unitX / 4;
  int top = y * unitY / 8;
  return {left, top, left + cx * unitX / 4, top + cy * unitY / 8};
}

}  // namespace

// Moves the rectangle without resizing it; if it is too large, the top left corner wins. On a
// screen 1024 wide, 900..1100 moves by -76 to 824..1024. For -20..1080 the shift of -56 would
// leave the left edge off the screen, so it becomes 20 and the result is 0..1100.
RECT keptOnScreen(RECT r) {
  int sw = GetSystemMetrics(SM_CXSCREEN);
  int sh = GetSystemMetrics(SM_CYSCREEN);
  int dx = r.right > sw ? sw - r.right : 0;
  int dy = r.bottom > sh ? sh - r.bottom : 0;
  dx = r.left + dx < 0 ? -r.left : dx;
  dy = r.top + dy < 0 ? -r.top : dy;
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

namespace {

HWND createFromTemplate(HINSTANCE instance, const DialogTemplate &t, HWND owner, DLGPROC proc) {
  int unitX = 0;
  int unitY = 0;
  measureFontUnits(&unitX, &unitY);
  // The dialog is made hidden even if the template asks for WS_VISIBLE, so that it appears only
  // after WM_INITDIALOG has filled it. It is always a popup, never a child.
  DWORD style = (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  RECT client = toPixels(t.x, t.y, t.cx, t.cy, unitX, unitY);
  // Template positions are relative to the owner's client area unless DS_ABSALIGN asks for screen
  // coordinates.
  if ((t.style & DS_ABSALIGN) == 0 && owner != nullptr) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    client = {client.left + origin.x, client.top + origin.y, client.right + origin.x, client.bottom + origin.y};
  }
  // The template gives the client area, so the frame is added before the whole window is fitted to
  // the screen.
  RECT outer = keptOnScreen(outerRectFor(client, style, nullptr, 0));
  HWND dialog = createDialogWindow(instance, style, outer, t.caption, owner, proc, unitX, unitY);
  if (dialog == nullptr) return nullptr;
  // The controls exist before WM_INITDIALOG is sent, so the dialog procedure can fill them there.
  // For a child window the menu argument carries the control id.
  for (size_t i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate &item = t.items[i];
    RECT r = toPixels(item.x, item.y, item.cx, item.cy, unitX, unitY);
    CreateWindow(item.className, item.text, item.style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
  }
  return dialog;
}

// Looks only at the control's own style bits. The dialog is still hidden while initialiseDialog
// looks for the first control, so a test that included the parent's visibility would reject them
// all.
bool takesFocus(HWND control) {
  WindowObject *c = liveWindow(control);
  return c != nullptr && (c->style & WS_VISIBLE) != 0 && (c->style & WS_DISABLED) == 0;
}

// The first enabled tab stop, else the first enabled button.
HWND firstFocusControl(HWND dialog) {
  for (HWND child : childWindows(dialog)) {
    if (takesFocus(child) && (GetWindowLong(child, GWL_STYLE) & WS_TABSTOP) != 0) return child;
  }
  for (HWND child : childWindows(dialog)) {
    if (takesFocus(child) && std::string(windowClassName(child)) == BUTTON_CLASS) return child;
  }
  return nullptr;
}

void focusFirstControl(HWND dialog) {
  if (HWND control = firstFocusControl(dialog)) SetFocus(control);
}

// A dialog that no longer exists counts as ended; otherwise the modal loop would wait for a window
// that cannot answer.
bool modalEnded(HWND dialog) {
  DialogState *st = dialogOf(dialog);
  return st == nullptr || st->ended;
}

// Messages that arrive during CreateWindow come before the dialog state is attached, so they go to
// DefDlgProc and the dialog procedure does not see them.
LRESULT dialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState *st = dialogOf(dialog);
  if (st == nullptr || st->proc == nullptr) return DefDlgProc(dialog, message, wParam, lParam);
  BOOL handled = st->proc(dialog, message, wParam, lParam);
  // A nonzero answer becomes the result of the message. For WM_INITDIALOG zero is an answer too,
  // which initialiseDialog reads as "leave the focus alone", so it must not fall through.
  if (message == WM_INITDIALOG || handled) return handled;
  return DefDlgProc(dialog, message, wParam, lParam);
}

}  // namespace

// Measures once and keeps the values for later calls. Both units are at least 1, so a nonzero
// unitX also marks the measurement as done.
void measureFontUnits(int *baseUnitX, int *baseUnitY) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static int unitX = 0;
  static int unitY = 0;
  if (unitX == 0) {
    HDC dc = GetDC(nullptr);
    DWORD extent = GetTextExtent(dc, alphabet, 52);
    ReleaseDC(nullptr, dc);
    // The average letter width, rounded to nearest: dividing by 26 gives twice the average of 52
    // letters, and adding 1 before halving rounds. A text 390 pixels wide gives 15, then 16 / 2 =
    // 8.
    unitX = std::max((LOWORD(extent) / 26 + 1) / 2, 1);
    unitY = std::max<int>(HIWORD(extent), 1);
  }
  *baseUnitX = unitX;
  *baseUnitY = unitY;
}

void registerBuiltinClasses() {
  WNDCLASS wc{};
  wc.lpfnWndProc = dialogWindowProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = DIALOG_CLASS;
  RegisterClass(&wc);
  registerControlClasses();
}

HWND createDialogWindow(HINSTANCE instance, DWORD style, const RECT &outer, const char *caption, HWND owner,
                        DLGPROC proc, int baseUnitX, int baseUnitY) {
  HWND dialog = CreateWindow(DIALOG_CLASS, caption, style & ~WS_VISIBLE, outer.left, outer.top,
                             outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, instance, nullptr);
  // One lookup covers both a failed creation and a window destroyed while it was being created.
  WindowObject *w = liveWindow(dialog);
  if (w == nullptr) return nullptr;
  w->dialog = std::make_unique<DialogState>();
  w->dialog->proc = proc;
  w->dialog->baseUnitX = baseUnitX;
  w->dialog->baseUnitY = baseUnitY;
  clientAreaChanged(dialog);       // the dialog frame applies now that it is a dialog
  notifyHost(dialog, HOST_STYLE);  // and the desktop's dialog frame
  return dialog;
}

// Expects the controls to exist already. The dialog procedure is offered the first usable control
// and returns nonzero to have it focused, or zero when it has set the focus itself.
void initialiseDialog(HWND dialog, LPARAM initParam) {
  HWND focus = firstFocusControl(dialog);
  LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
  // The handler may have destroyed the control it was offered, so the handle is checked again.
  if (setFocus && focus != nullptr && IsWindow(focus)) SetFocus(focus);
}

// Runs messages until EndDialog marks the dialog or the window disappears, then destroys it and
// returns the stored result, or -1 if the dialog state is gone.
int runModalLoop(HWND dialog, HWND owner) {
  WindowSystem &ws = windowSystem();
  // An owner that was already disabled, for example by another modal dialog, must stay disabled
  // afterwards, so its state is remembered.
  bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  if (ws.host != nullptr && ws.host->modalStarted != nullptr) ws.host->modalStarted(dialog);
  while (!modalEnded(dialog)) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A host with an idle callback takes over the waiting. The end condition is tested again
      // after each call, as the callback may lead to EndDialog. Without the callback the loop
      // blocks in GetMessage.
      if (ws.host != nullptr && ws.host->modalIdle != nullptr) {
        ws.host->modalIdle(dialog);
        continue;
      }
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // WM_QUIT is meant for the application's main loop. It has been taken off the queue here,
        // so it is posted again before this loop stops with result 0.
        PostQuitMessage(static_cast<int>(msg.wParam));
        if (DialogState *s = dialogOf(dialog)) s->result = 0;
        break;
      }
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      if (DialogState *s = dialogOf(dialog)) s->result = 0;
      break;
    }
    // Dialog keys such as Tab are tried first. Messages for other windows are dispatched as well,
    // since the queue is read without a window filter.
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  DialogState *end = dialogOf(dialog);
  int result = end != nullptr ? end->result : -1;
  if (ws.host != nullptr && ws.host->modalEnded != nullptr) ws.host->modalEnded(dialog, result);
  if (ownerWasEnabled) {
    // The owner is enabled before the dialog is destroyed, because a disabled window cannot take
    // over the activation and another window could come to the front instead.
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  DestroyWindow(dialog);
  return result;
}

}  // namespace glimra::platform

using namespace glimra::platform;

int DialogBox(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
  const DialogTemplate *t = findTemplate(instance, templateName);
  if (t == nullptr) return -1;
  HWND dialog = createFromTemplate(instance, *t, owner, proc);
  if (dialog == nullptr) return -1;
  initialiseDialog(dialog, initParam);
  // A procedure that destroyed the dialog during WM_INITDIALOG gives -1. One that merely called
  // EndDialog goes on to runModalLoop, which handles no message and returns its result.
  if (modalEnded(dialog) && !IsWindow(dialog)) return -1;
  return runModalLoop(dialog, owner);
}

HWND CreateDialog(HINSTANCE instance, const char *templateName, HWND owner, DLGPROC proc) {
  const DialogTemplate *t = findTemplate(instance, templateName);
  if (t == nullptr) return nullptr;
  HWND dialog = createFromTemplate(instance, *t, owner, proc);
  if (dialog == nullptr) return nullptr;
  initialiseDialog(dialog, 0);
  // WS_VISIBLE was removed for the creation, so the template's own style decides here whether the
  // dialog is shown.
  if (IsWindow(dialog) && (t->style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

// Only marks the dialog as ended and stores the result. The window remains until runModalLoop
// notices the mark, so the caller may go on using it in the current handler.
BOOL EndDialog(HWND dialog, int result) {
  DialogState *st = dialogOf(dialog);
  if (st == nullptr) return FALSE;
  st->ended = true;
  st->result = result;
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Closing is reported as a press of Cancel. The dialog is not destroyed here; its procedure
      // decides what to do.
      SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(0, BN_CLICKED));
      return 0;
    case DM_GETDEFID:
      for (HWND child : childWindows(dialog)) {
        if (std::string(windowClassName(child)) == BUTTON_CLASS &&
            (GetWindowLong(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) {
          // The id goes into the low word and DC_HASDEFID into the high word, so a default button
          // with id 0 still differs from the plain 0 that means none.
          return MAKELONG(static_cast<WORD>(GetDlgCtrlID(child)), static_cast<WORD>(DC_HASDEFID));
        }
      }
      return 0;
    case DM_SETDEFID:
      for (HWND child : childWindows(dialog)) {
        if (std::string(windowClassName(child)) != BUTTON_CLASS) continue;
        DWORD kind = GetWindowLong(child, GWL_STYLE) & 0x0F;
        // Check boxes and radio buttons keep their kind in the same style bits, so only push
        // buttons are changed. The previous default is demoted in the same pass.
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) continue;
        bool isDefault = GetDlgCtrlID(child) == static_cast<int>(wParam);
        SendMessage(child, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      }
      return TRUE;
    case WM_ACTIVATE:
      // Keys go to a control of an active dialog, never to the dialog itself.
      if (LOWORD(wParam) != WA_INACTIVE && !isSameOrDescendant(GetFocus(), dialog)) focusFirstControl(dialog);
      return 0;
    case WM_SETFOCUS:
      focusFirstControl(dialog);
      return 0;
    case WM_COMMAND:
    case WM_INITDIALOG:
      return 0;
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

// Uses the units stored when the dialog was created. With units 8 and 16, the point (4, 8) becomes
// (8, 16).
BOOL MapDialogRect(HWND dialog, RECT *r) {
  DialogState *st = dialogOf(dialog);
  if (st == nullptr || r == nullptr) return FALSE;
  *r = {r->left * st->baseUnitX / 4, r->top * st->baseUnitY / 8, r->right * st->baseUnitX / 4,
        r->bottom * st->baseUnitY / 8};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  int unitX = 0;
  int unitY = 0;
  measureFontUnits(&unitX, &unitY);
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(unitX), static_cast<WORD>(unitY)));
}

// A dialog on the desktop host as the file dialog has them: a caption longer
// than the dialog's template is wide, a one-line static holding a long
// folder, and a list. The dialog is kept wide enough for its caption, the
// static stays on its one line (elided, nothing wraps beneath it), and list
// rows have room above and below their text. Exit code 0 means all held.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <iterator>

#include "glimra/platform/platform.h"
#include "glimra/platform/qt/qt_host.h"

namespace {

constexpr int kFolder = 104;
constexpr int kList = 102;
constexpr const char *kCaption = "Select File to save image to";
constexpr const char *kLongFolder =
    "/tmp/a very long folder name for the pictures of the summer holidays/another level of folders";

enum Missing : int {
  kNarrowCaption = 1,
  kWrappedFolder = 2,
  kTightRows = 4,
  kNoCheck = 8,
};

int missing = kNoCheck;

const DialogItemTemplate kItems[] = {
    {STATIC_CLASS, SS_LEFT | SS_NOPREFIX, 70, 22, 110, 9, kFolder, ""},
    {LISTBOX_CLASS, LBS_STANDARD, 5, 24, 60, 49, kList, ""},
};
const DialogTemplate kLook = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                              30,
                              35,
                              185,
                              95,
                              "File Open",
                              "Helv",
                              8,
                              kItems,
                              std::size(kItems)};

// Rows of the widget's picture, from row top on, that hold any dark pixel.
bool darkBelow(QWidget *widget, int top) {
  const QImage shot = widget->grab().toImage();
  for (int y = top; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (qGray(shot.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

void check(HWND dialog) {
  missing &= ~kNoCheck;
  QWidget *client = glimra::qt::clientWidgetOf(dialog);
  QFont bold = QApplication::font();
  bold.setBold(true);
  RECT outer{};
  GetWindowRect(dialog, &outer);
  if (outer.right - outer.left < QFontMetrics(bold).horizontalAdvance(kCaption)) missing |= kNarrowCaption;
  for (QLabel *label : client->findChildren<QLabel *>()) {
    if (label->text() != kLongFolder) continue;
    if (darkBelow(label, QFontMetrics(label->font()).lineSpacing())) missing |= kWrappedFolder;
  }
  for (QListWidget *list : client->findChildren<QListWidget *>()) {
    const int row = list->visualItemRect(list->item(0)).height();
    if (row < QFontMetrics(list->font()).height() + 2) missing |= kTightRows;
  }
  EndDialog(dialog, 0);
}

BOOL lookProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_TIMER) {
    KillTimer(dialog, 1);
    check(dialog);
    return TRUE;
  }
  if (message != WM_INITDIALOG) return FALSE;
  SetWindowText(dialog, kCaption);
  SetDlgItemText(dialog, kFolder, kLongFolder);
  for (const char *entry : {"big.gif", "dropped.bmp", "typed.gif"}) {
    SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  // The desktop gets the caption first; the dialog is sized again after it.
  SetWindowPos(dialog, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
  SetTimer(dialog, 1, 300);
  return TRUE;
}

int programMain(HINSTANCE instance, const char *) {
  if (!registerDialogResource(instance, "LOOK", &kLook)) return 200;
  QTimer::singleShot(30000, [] { PostQuitMessage(202); });
  DialogBox(instance, "LOOK", nullptr, lookProc);
  return missing;
}

}  // namespace

int main(int argc, char **argv) {
  int code = glimra::qt::runOnQtHost(argc, argv, programMain);
  std::printf("dialog smoke: exit code %d\n", code);
  return code <= 255 ? code : 255;
}

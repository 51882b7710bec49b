// A small program on the desktop host: a window with a menu and known pixels
// appears with its title; a menu command, a key and a click reach its
// procedure; closing it asks with a message box, shown as a desktop window of
// its own with a desktop OK button, which is clicked; then the program ends
// with the exit code its procedure chose. A file dropped on the window from a
// file manager reaches the procedure too. Before that, a popup laid over the
// window and destroyed has the window painted again. Exit code 0 means
// everything arrived as expected.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtTest/QTest>

#include <cstdio>
#include <string>

#include "glimra/platform/core/host.h"
#include "glimra/platform/platform.h"
#include "glimra/platform/qt/qt_host.h"

namespace {

constexpr UINT kHello = 1001;
constexpr UINT kChecked = 1002;
constexpr int kClientWidth = 200;
constexpr int kClientHeight = 100;

constexpr MenuTemplateItem kMenu[] = {
    {MF_POPUP | MF_END, 0, "&Test"},
    {0, kHello, "&Hello"},
    {MF_END, kChecked, "&Checked"},
};

// One bit per thing that has not (yet) happened as it should.
enum Missing : int {
  kNoCommand = 1,
  kNoKey = 2,
  kNoClick = 4,
  kWrongTitle = 8,
  kWrongPixels = 16,
  kNoCheckMark = 32,
  kNoInitMenu = 64,
  kNoBox = 128,
  kNoRepaint = 256,
  kNoDrop = 512,
  kWrongMenu = 1024,
};

constexpr const char *kDroppedFile = "/tmp/dropped picture.gif";

int missing = kNoCommand | kNoKey | kNoClick | kNoInitMenu | kNoBox | kNoRepaint | kNoDrop;
bool painted = false;
bool uncovered = false;  // the popup over the window has gone, the window was valid then
HWND mainWindow = nullptr;
HWND cover = nullptr;

LRESULT smokeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      RECT left{0, 0, kClientWidth / 2, kClientHeight};
      RECT right{kClientWidth / 2, 0, kClientWidth, kClientHeight};
      FillRect(dc, &left, red);
      FillRect(dc, &right, blue);
      DeleteObject(red);
      DeleteObject(blue);
      EndPaint(window, &ps);
      painted = true;
      if (uncovered) missing &= ~kNoRepaint;
      return 0;
    }
    case WM_INITMENU:
      CheckMenuItem(reinterpret_cast<HMENU>(wParam), kChecked, MF_BYCOMMAND | MF_CHECKED);
      missing &= ~kNoInitMenu;
      return 0;
    case WM_COMMAND:
      if (wParam == kHello) missing &= ~kNoCommand;
      return 0;
    case WM_KEYDOWN:
      if (wParam == 'A') missing &= ~kNoKey;
      return 0;
    case WM_LBUTTONDOWN:
      if (LOWORD(static_cast<uintptr_t>(lParam)) == 30 && HIWORD(static_cast<uintptr_t>(lParam)) == 40) {
        missing &= ~kNoClick;
      }
      return 0;
    case WM_DROPFILES: {
      char name[256] = "";
      const auto drop = reinterpret_cast<HDROP>(wParam);
      if (DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) == 1 && DragQueryFile(drop, 0, name, sizeof name) > 0 &&
          std::string(name) == kDroppedFile) {
        missing &= ~kNoDrop;
      }
      DragFinish(drop);
      return 0;
    }
    case WM_CLOSE:
      if (MessageBox(window, "Close the window?", "Smoke", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(missing);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

QAction *actionNamed(QMenu *menu, const char *text) {
  for (QAction *a : menu->actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

void checkWhatIsShown() {
  QWidget *desktop = glimra::qt::desktopWindowOf(mainWindow);
  QWidget *client = glimra::qt::clientWidgetOf(mainWindow);
  if (desktop->windowTitle() != "Glimra Smoke") missing |= kWrongTitle;
  QImage shot = client->grab().toImage();
  bool pixelsRight = shot.width() == kClientWidth && shot.height() == kClientHeight &&
                     (shot.pixel(10, 10) & 0xFFFFFF) == 0xFF0000 && (shot.pixel(150, 50) & 0xFFFFFF) == 0x0000FF;
  if (!pixelsRight) {
    std::fprintf(stderr, "client %dx%d, pixels %08x %08x\n", shot.width(), shot.height(),
                 shot.isNull() ? 0 : shot.pixel(10, 10), shot.isNull() ? 0 : shot.pixel(150, 50));
    missing |= kWrongPixels;
  }
}

// Another menu swapped in and out, as a program does around long work: the
// bar shows the menu in place, and its items work.
void swapTheMenu() {
  HMENU shown = GetMenu(mainWindow);
  HMENU other = CreateMenu();
  AppendMenu(other, MF_STRING, kHello, "&Other");
  SetMenu(mainWindow, other);
  QMenuBar *bar = glimra::qt::menuBarOf(mainWindow);
  if (bar == nullptr || bar->actions().size() != 1 || bar->actions().front()->text() != "&Other") {
    missing |= kWrongMenu;
  }
  SetMenu(mainWindow, shown);
  DestroyMenu(other);
}

void workTheMenu() {
  swapTheMenu();
  QMenuBar *bar = glimra::qt::menuBarOf(mainWindow);
  QMenu *test = bar != nullptr && !bar->actions().isEmpty() ? bar->actions().front()->menu() : nullptr;
  if (test == nullptr) return;
  emit test->aboutToShow();
  QAction *checked = actionNamed(test, "&Checked");
  if (checked == nullptr || !checked->isChecked()) missing |= kNoCheckMark;
  if (QAction *hello = actionNamed(test, "&Hello")) hello->trigger();
}

// Runs inside the message box's own loop: a click on its OK button.
void answerTheBox() {
  for (HWND w : glimra::platform::topLevelWindows()) {
    if (!glimra::platform::isDialogWindow(w)) continue;
    QWidget *box = glimra::qt::desktopWindowOf(w);
    if (box != nullptr && box->isVisible() && box->windowTitle() == "Smoke") {
      for (QPushButton *button : glimra::qt::clientWidgetOf(w)->findChildren<QPushButton *>()) {
        if (button->text() != "OK") continue;
        missing &= ~kNoBox;
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    }
  }
  QTimer::singleShot(20, answerTheBox);
}

// A file manager's drag of one file, let go over the client area.
void dropAFile() {
  QWidget *client = glimra::qt::clientWidgetOf(mainWindow);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(kDroppedFile)});
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(client, &enter);
  if (!enter.isAccepted()) return;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(client, &drop);
}

// The steps below run inside the program's message loop, one after the other.
void workAndClose() {
  dropAFile();
  checkWhatIsShown();
  workTheMenu();
  QWidget *client = glimra::qt::clientWidgetOf(mainWindow);
  QTest::keyClick(client, Qt::Key_A);
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  glimra::qt::desktopWindowOf(mainWindow)->close();
  QTimer::singleShot(20, answerTheBox);
}

void uncover() {
  ValidateRect(mainWindow, nullptr);
  uncovered = true;
  DestroyWindow(cover);
  QTimer::singleShot(20, workAndClose);
}

void script() {
  if (!painted) {
    QTimer::singleShot(20, script);
    return;
  }
  checkWhatIsShown();
  RECT r{};
  GetWindowRect(mainWindow, &r);
  cover = CreateWindow("Cover", "", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                       nullptr, GetWindowInstance(mainWindow), nullptr);
  QTimer::singleShot(20, uncover);
}

int programMain(HINSTANCE instance, const char *) {
  WNDCLASS wc{};
  wc.lpfnWndProc = smokeProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "Smoke";
  if (!RegisterClass(&wc) || !registerMenuResource(instance, "SMOKE", kMenu, std::size(kMenu))) return 200;
  WNDCLASS coverClass = wc;
  coverClass.lpfnWndProc = DefWindowProc;
  coverClass.lpszClassName = "Cover";
  if (!RegisterClass(&coverClass)) return 200;
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
  mainWindow = CreateWindow("Smoke", "Glimra Smoke", WS_OVERLAPPEDWINDOW, 40, 40, outer.right - outer.left,
                            outer.bottom - outer.top, nullptr, LoadMenu(instance, "smoke"), instance, nullptr);
  if (mainWindow == nullptr) return 201;
  DragAcceptFiles(mainWindow, TRUE);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  QTimer::singleShot(0, script);
  QTimer::singleShot(30000, [] { PostQuitMessage(202); });
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int main(int argc, char **argv) {
  int code = glimra::qt::runOnQtHost(argc, argv, programMain);
  std::printf("qt smoke: exit code %d\n", code);
  return code <= 255 ? code : 255;  // the exit status keeps 8 bits; the line above has them all
}

// The desktop host's hook table and program entry.
#include "glimra/platform/qt/qt_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <thread>

#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"
#include "glimra/platform/qt/desktop_clipboard.h"
#include "glimra/platform/qt/host_window.h"
#include "glimra/platform/qt/print_dialog.h"
#include "glimra/platform/qt/printing.h"

namespace glimra::qt {

using namespace glimra::platform;

namespace {

std::map<HWND, HostWindow *> &windows() {
  static std::map<HWND, HostWindow *> map;
  return map;
}

HostWindow *find(HWND window) {
  auto it = windows().find(window);
  return it == windows().end() ? nullptr : it->second;
}

// Whether the icon installed under the program's name is still to be
// looked for.
bool themeIconWanted = false;

// The icon installed under the program's name, in place of the class's
// icon when there is one. Looked for once the program first waits: the
// search (the icon theme's files, a D-Bus connection, image plugins) is
// nothing the first picture needs.
void adoptThemeIcon() {
  if (!themeIconWanted) return;
  themeIconWanted = false;
  QApplication::setWindowIcon(QIcon::fromTheme(QCoreApplication::applicationName(), QApplication::windowIcon()));
}

// The program's icon as the desktop shows it: the one installed under the
// program's name, else the first icon a window class of the program has.
// Every window takes it, dialogs and message boxes too.
void adoptProgramIcon(HWND window) {
  static bool adopted = false;
  if (adopted) return;
  int width = 0, height = 0;
  const uint32_t *pixels = nullptr;
  HICON icon = classIcon(window);
  if (icon == nullptr || !iconImage(icon, &width, &height, &pixels)) return;
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row[x] = p == 0xFF000000u ? 0u : (p | 0xFF000000u);
    }
  }
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
  themeIconWanted = true;
  adopted = true;
}

// What present asked for since the last showNow, per window.
std::map<HWND, QRect> &presented() {
  static std::map<HWND, QRect> map;
  return map;
}

// An owned window stays above its owner but is no Qt child of it: a
// disabled owner must not disable the dialog that it waits for.
void windowCreated(HWND window) {
  adoptProgramIcon(window);
  auto *w = new HostWindow(window);
  windows()[window] = w;
  if (HostWindow *owner = find(GetParent(window))) {
    w->winId();
    owner->winId();
    w->windowHandle()->setTransientParent(owner->windowHandle());
  }
}

void windowDestroyed(HWND window) {
  presented().erase(window);
  HostWindow *w = find(window);
  windows().erase(window);
  delete w;
}

// A new title goes out at the next chance, however soon: it tells the user
// that long work has ended.
bool titleWaiting = false;

void windowChanged(HWND window, unsigned changes) {
  if (HostWindow *w = find(window)) w->apply(changes);
  if (changes & HOST_TITLE) titleWaiting = true;
}

void present(HWND window, const RECT &area) {
  if (HostWindow *w = find(window)) {
    const QRect rect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    w->client()->update(rect);
    presented()[window] |= rect;
  }
}

// Long work pumps often; Qt runs at most every few milliseconds meanwhile.
bool processEvents(bool wait) {
  static QElapsedTimer sinceLast;
  if (wait) {
    if (topLevelWindows().empty()) return false;
    // Queued behind the paints asked for so far.
    if (themeIconWanted) QMetaObject::invokeMethod(qApp, adoptThemeIcon, Qt::QueuedConnection);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    sinceLast.restart();
    return true;
  }
  if (!titleWaiting && sinceLast.isValid() && sinceLast.elapsed() < 10) return true;
  titleWaiting = false;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceLast.restart();
  return true;
}

// Waits as processEvents does, woken by a timer of our own when the
// layer's next timer is due.
bool waitForEvents(int milliseconds) {
  if (topLevelWindows().empty()) return false;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(milliseconds);
  return processEvents(true);
}

// Paints what present asked for now, whatever the pumping's pace.
void showNow() {
  for (const auto &[window, rect] : presented()) {
    if (HostWindow *w = find(window)) w->client()->repaint(rect);
  }
  presented().clear();
}

void cursorChanged(HCURSOR cursor) {
  static bool waiting = false;
  bool wait = cursorId(cursor) == cursorId(LoadCursor(nullptr, IDC_WAIT));
  if (wait && !waiting) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (!wait && waiting) QGuiApplication::restoreOverrideCursor();
  waiting = wait;
}

void beep(UINT) { QApplication::beep(); }

const HostHooks hooks{
    .windowCreated = windowCreated,
    .windowDestroyed = windowDestroyed,
    .windowChanged = windowChanged,
    .present = present,
    .processEvents = processEvents,
    .cursorChanged = cursorChanged,
    .beep = beep,
    .clipboardChanged = offerClipboardToDesktop,
    .desktopClipboardHas = desktopClipboardHas,
    .desktopClipboardData = desktopClipboardData,
    .showNow = showNow,
    .printerFormat = printerFormat,
    .startDocument = startDocument,
    .printPage = printPage,
    .endDocument = endDocument,
    .defaultPrinterEntry = defaultPrinterEntry,
    .printDialog = printDialog,
    .waitForEvents = waitForEvents,
};

std::string commandLine(int argc, char **argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// The font configuration read on a thread of its own while Qt starts: the
// menu bar's first text would otherwise wait for it (some seventy files
// read and matched).
class FontConfigurationLoad {
 public:
  FontConfigurationLoad() : thread_([] { FcInit(); }) {}
  ~FontConfigurationLoad() { thread_.join(); }
  FontConfigurationLoad(const FontConfigurationLoad &) = delete;
  FontConfigurationLoad &operator=(const FontConfigurationLoad &) = delete;

 private:
  std::thread thread_;
};

// Runs programMain on the host once Qt's application exists.
int runInApplication(const char *line, int (*programMain)(HINSTANCE instance, const char *cmdLine)) {
  resetWindowSystem();
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    setScreenSize(screen->geometry().width(), screen->geometry().height());
  }
  installHost(&hooks);
  connectDesktopClipboard();
  int result = programMain(createProgramInstance(), line);
  keepClipboardAfterLayer();
  resetWindowSystem();
  return result;
}

}  // namespace

int runOnQtHost(int argc, char **argv, int (*programMain)(HINSTANCE instance, const char *cmdLine)) {
  const FontConfigurationLoad fonts;
  QApplication app(argc, argv);
  const std::string line = commandLine(argc, argv);
  return runInApplication(line.c_str(), programMain);
}

int runOnQtHostWithLine(char *program, const char *commandLine,
                        int (*programMain)(HINSTANCE instance, const char *cmdLine)) {
  int argc = 1;
  char *argv[] = {program, nullptr};
  const FontConfigurationLoad fonts;
  QApplication app(argc, argv);
  return runInApplication(commandLine, programMain);
}

QWidget *desktopWindowOf(HWND window) { return find(window); }

QWidget *clientWidgetOf(HWND window) {
  HostWindow *w = find(window);
  return w == nullptr ? nullptr : w->client();
}

QMenuBar *menuBarOf(HWND window) {
  HostWindow *w = find(window);
  return w == nullptr ? nullptr : w->menuBar();
}

}  // namespace glimra::qt

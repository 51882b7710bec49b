/*
 * Runs the whole viewer on the Qt host for one test action, and turns printed PDFs back into
 * pixels to compare. runViewerOnQt stores the action and starts the program; a timer polls until
 * the picture is on show, runs the action and posts the close that ends the run. The action sits
 * in a single variable of this file, so only one run can be under way at a time.
 */
#include "qt_viewer.h"

#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "glimra/app/command_ids.h"
#include "glimra/app/program_entry.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/qt/qt_host.h"
#include "tests/support/shell.h"

namespace qt_print_test {

namespace {

// Where the locale chooses the paper, these tests' pages are US Letter: set
// before Qt first reads the locale.
const bool kUnitedStatesLocale = [] { return setenv("LC_ALL", "en_US.UTF-8", 1) == 0; }();

std::function<void()> pendingAction;

void actWhenShown() {
  if (!viewer.mainWindow || !IsWindowVisible(viewer.mainWindow) || !viewer.imageLoaded) {
    QTimer::singleShot(10, actWhenShown);
    return;
  }
  pendingAction();
  // Posted, not sent, so the window closes from the message loop after this callback has returned.
  PostMessage(viewer.mainWindow, WM_CLOSE, 0, 0);
}

int program(HINSTANCE instance, const char *commandLine) {
  // Armed first, because glimraMain does not return until the program ends.
  QTimer::singleShot(0, actWhenShown);
  return glimraMain(instance, commandLine);
}

}  // namespace

int runViewerOnQt(const std::string &file, const std::string &ini, const std::function<void()> &action) {
  // The 0 keeps a platform already chosen in the environment; the ini path below always replaces
  // the old one.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("GLIMRA_INI", ini.c_str(), 1);
  pendingAction = action;
  std::string name = "glimra", argument = file;
  char *argv[] = {name.data(), argument.data(), nullptr};
  const int code = glimra::qt::runOnQtHost(2, argv, program);
  unsetenv("GLIMRA_INI");
  return code;
}

// SendMessage returns only after the command was handled, so an action's print is over before the
// close is posted.
void print() { SendMessage(viewer.mainWindow, WM_COMMAND, IDM_PRINT, 0); }

// Neighbouring pixels differ, so a shifted or badly scaled print shows up. For example (30, 40)
// gives 1110, 2120 and 770 modulo 256: 86, 72 and 2, or 0x564802.
uint32_t pictureColour(int x, int y) {
  return static_cast<uint32_t>((x * 37 % 256) << 16 | (y * 53 % 256) << 8 | ((x + y) * 11 % 256));
}

void writePictureBmp(const std::string &path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | pictureColour(x, y));
  image.save(QString::fromStdString(path), "BMP");
}

// Empty output from a command that succeeded is still a value; only a non-zero exit code gives
// nullopt.
std::optional<std::string> run(const std::string &command) {
  ShellResult result = runShell(command + " 2>/dev/null");
  if (result.code != 0) return std::nullopt;
  return result.out;
}

std::optional<Raster> rasterise(const std::string &pdf) {
  const std::string prefix = pdf + ".raster";
  // Smoothing is off so that edges and colours stay exact.
  if (!run("pdftoppm -r 300 -aa no -aaVector no -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "'"))
    return std::nullopt;
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  Raster r;
  if (!(in >> magic >> r.width >> r.height >> maxval) || magic != "P6" || maxval != 255) return std::nullopt;
  // Skips the single whitespace byte between the header and the binary pixels.
  in.get();
  std::vector<unsigned char> bytes(static_cast<size_t>(r.width) * r.height * 3);
  if (!in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  for (size_t i = 0; i < bytes.size(); i += 3)
    r.pixels.push_back(static_cast<uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));
  std::filesystem::remove(prefix + ".ppm");
  return r;
}

std::vector<int> inkedBox(const Raster &raster) {
  int left = raster.width, top = raster.height, right = 0, bottom = 0;
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (raster.at(x, y) == 0xFFFFFF) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  // Right and bottom are exclusive, so any inked pixel makes right at least 1; 0 means a blank
  // page.
  if (right == 0) return {0, 0, 0, 0};
  return {left, top, right, bottom};
}

}  // namespace qt_print_test

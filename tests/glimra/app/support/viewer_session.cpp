/*
 * Runs the viewer inside a test on a headless 1024 x 768 screen. SetUp prepares a private folder
 * and initialisation file before the host starts; runViewer then queues the steps and runs
 * glimraMain to its end. recordTitles swaps in a host whose change hook passes titles back to the
 * fixture through a file-level pointer, which TearDown clears. The free functions compare what a
 * window shows with a TestPicture, send commands and find windows.
 */
#include "viewer_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <strings.h>

#include "glimra/app/program_entry.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"

namespace viewer_test {

namespace {

// A host that only records the main window's titles; it stands in for the
// headless host from recordTitles() on, when no more scripted input is due.
glimra::platform::HostHooks titleHooks;
// The hook is a plain function without a fixture argument, so it finds the running test here. Null
// means nobody is recording.
ViewerSession *recording;

// Lets through only title changes of windows whose class is Glimra in any letter case; dialogs and
// other windows are ignored.
void recordChange(HWND window, unsigned changes) {
  if ((changes & glimra::platform::HOST_TITLE) && recording &&
      strcasecmp(glimra::platform::windowClassName(window), "Glimra") == 0) {
    recording->titleChanged(glimra::headless::title(window));
  }
}

// Nothing arrives from outside; a wait ends the program's loop.
bool nothingArrives(bool wait) { return !wait; }

}  // namespace

void ViewerSession::SetUp() {
  folder_ = std::make_unique<TempFolder>("glimra-app-test");
  iniPath = folder_->file("win.ini");
  setenv("GLIMRA_INI", iniPath.c_str(), 1);
  glimra::headless::start(1024, 768);
}

void ViewerSession::recordTitles() {
  // Clears hooks left by an earlier test before the two used here are set.
  titleHooks = {};
  titleHooks.windowChanged = recordChange;
  titleHooks.processEvents = nothingArrives;
  recording = this;
  glimra::platform::installHost(&titleHooks);
}

void ViewerSession::titleChanged(const std::string &title) {
  titles.push_back(title);
  // The title is already in titles when the callback runs, so the callback may inspect the whole
  // list.
  if (onTitle) onTitle(title);
}

void ViewerSession::TearDown() {
  // Cleared before the host stops, so a title change during shutdown cannot reach a fixture that
  // is being taken down. The folder goes only after the host has stopped.
  recording = nullptr;
  glimra::headless::stop();
  folder_.reset();
  unsetenv("GLIMRA_INI");
}

std::string ViewerSession::path(const std::string &name) const { return folder_->file(name); }

std::string ViewerSession::bmpFile(const std::string &name, const TestPicture &picture,
                                   BmpCompression compression) const {
  const std::string file = path(name);
  writeBmp(file, picture, compression);
  return file;
}

int ViewerSession::runViewer(const std::string &commandLine, std::vector<std::function<void()>> steps) {
  // All steps are queued before the program starts, because runProgram returns only with the exit
  // code.
  for (auto &step : steps) glimra::headless::later(std::move(step));
  return glimra::headless::runProgram(glimraMain, commandLine.c_str());
}

std::string clientMismatches(HWND window, const TestPicture &picture, int ox, int oy) {
  const auto &surface = glimra::headless::clientPixels(window);
  // Only the overlap is compared: a client 400 wide over a picture 300 wide with ox = 50 checks
  // 250 columns.
  const int width = std::min(surface.width, picture.width - ox);
  const int height = std::min(surface.height, picture.height - oy);
  std::ostringstream out;
  int shown = 0;
  for (int y = 0; y < height && shown < 5; ++y) {
    for (int x = 0; x < width && shown < 5; ++x) {
      const uint32_t want = picture.colourAt(x + ox, y + oy);
      // The top byte is dropped because picture colours are 0x00RRGGBB.
      const uint32_t got = surface.at(x, y) & 0xFFFFFF;
      if (want == got) continue;
      char text[96];
      std::snprintf(text, sizeof text, "(%d,%d) shows %06X, picture %06X; ", x, y, got, want);
      out << text;
      ++shown;
    }
  }
  // Without this text an empty overlap would return "" and pass as a full match.
  if (width <= 0 || height <= 0) out << "the picture covers none of the client area";
  return out.str();
}

void command(HWND window, UINT id) { SendMessage(window, WM_COMMAND, id, 0); }

std::vector<HWND> windowsOfClass(const char *className) {
  std::vector<HWND> found;
  for (HWND w : glimra::platform::topLevelWindows()) {
    if (strcasecmp(glimra::platform::windowClassName(w), className) == 0) found.push_back(w);
  }
  return found;
}

}  // namespace viewer_test

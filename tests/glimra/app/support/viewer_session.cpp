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

// The headless host's hooks with two of them wrapped to record what the
// viewer asked to show.
glimra::platform::HostHooks recordingHooks;
const glimra::platform::HostHooks *headlessHooks;
std::vector<std::string> *titleLog;
std::vector<Presented> *presentLog;

void recordChange(HWND window, unsigned changes) {
  if ((changes & glimra::platform::HOST_TITLE) && titleLog) {
    const std::string now = glimra::headless::title(window);
    if (std::strcmp(glimra::platform::windowClassName(window), "Glimra") == 0) titleLog->push_back(now);
  }
  if (headlessHooks->windowChanged) headlessHooks->windowChanged(window, changes);
}

void recordPresent(HWND window, const RECT &area) {
  if (presentLog) presentLog->push_back({window, area});
  if (headlessHooks->present) headlessHooks->present(window, area);
}

}  // namespace

void ViewerSession::SetUp() {
  char pattern[] = "/tmp/glimra-app-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  iniPath = folder_ + "/win.ini";
  setenv("GLIMRA_INI", iniPath.c_str(), 1);
  glimra::headless::start(1024, 768);
  headlessHooks = glimra::platform::installedHost();
  recordingHooks = *headlessHooks;
  recordingHooks.windowChanged = recordChange;
  recordingHooks.present = recordPresent;
  glimra::platform::installHost(&recordingHooks);
  titleLog = &titles;
  presentLog = &presented;
}

void ViewerSession::TearDown() {
  titleLog = nullptr;
  presentLog = nullptr;
  glimra::platform::installHost(headlessHooks);
  glimra::headless::stop();
  std::filesystem::remove_all(folder_);
  unsetenv("GLIMRA_INI");
}

std::string ViewerSession::path(const std::string &name) const { return folder_ + "/" + name; }

std::string ViewerSession::bmpFile(const std::string &name, const TestPicture &picture,
                                   BmpCompression compression) const {
  const std::string file = path(name);
  writeBmp(file, picture, compression);
  return file;
}

int ViewerSession::runViewer(const std::string &commandLine, std::vector<std::function<void()>> steps) {
  for (auto &step : steps) glimra::headless::later(std::move(step));
  return glimra::headless::runProgram(glimraMain, commandLine.c_str());
}

std::string clientMismatches(HWND window, const TestPicture &picture, int ox, int oy) {
  const auto &surface = glimra::headless::clientPixels(window);
  const int width = std::min(surface.width, picture.width - ox);
  const int height = std::min(surface.height, picture.height - oy);
  std::ostringstream out;
  int shown = 0;
  for (int y = 0; y < height && shown < 5; ++y) {
    for (int x = 0; x < width && shown < 5; ++x) {
      const uint32_t want = picture.colourAt(x + ox, y + oy);
      const uint32_t got = surface.at(x, y) & 0xFFFFFF;
      if (want == got) continue;
      char text[96];
      std::snprintf(text, sizeof text, "(%d,%d) shows %06X, picture %06X; ", x, y, got, want);
      out << text;
      ++shown;
    }
  }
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

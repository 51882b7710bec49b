// Running the real viewer on the headless host: a private initialisation
// file and folder for test files, scripted steps, and what the host saw.
#ifndef TESTS_GLIMRA_APP_SUPPORT_VIEWER_SESSION_H
#define TESTS_GLIMRA_APP_SUPPORT_VIEWER_SESSION_H

#include <gtest/gtest.h>
#include <memory>

#include <functional>
#include <string>
#include <vector>

#include "glimra/platform/platform.h"
#include "test_bitmaps.h"
#include "tests/support/temp_folder.h"

namespace viewer_test {

class ViewerSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path inside the test's own folder.
  std::string path(const std::string &name) const;
  // Writes a pattern picture as a BMP file in the folder; answers its path.
  std::string bmpFile(const std::string &name, const TestPicture &picture,
                      BmpCompression compression = BmpCompression::none) const;

  // Runs the viewer with commandLine; each step runs once the viewer waits
  // for input with nothing queued. Answers the exit code.
  int runViewer(const std::string &commandLine, std::vector<std::function<void()>> steps);

  // From now on records every title of the main window in titles, and calls
  // onTitle, when set, as each is set (in the middle of long work too). The
  // recording host replaces the headless one: no scripted step or answer
  // runs afterwards, and once the viewer waits for input its loop ends.
  void recordTitles();
  std::vector<std::string> titles;
  std::function<void(const std::string &)> onTitle;

  std::string iniPath;

 public:
  // Called by the host wrapper for every new title of the main window.
  void titleChanged(const std::string &title);

 private:
  std::unique_ptr<TempFolder> folder_;
};

// Pixels of the window's client area whose colour differs from the picture
// shown with picture pixel (ox, oy) at the client's top-left, inside the
// part of the client that the picture covers; "" when all match, else the
// first few mismatches.
std::string clientMismatches(HWND window, const TestPicture &picture, int ox = 0, int oy = 0);

// Sends a command message as the menu would.
void command(HWND window, UINT id);

// Windows of the class that exist now.
std::vector<HWND> windowsOfClass(const char *className);

}  // namespace viewer_test

#endif

// Files dropped on the window from the desktop open as File > Open opens a
// chosen file: at once when the viewer is idle, after the work when a decode
// runs, and not while a dialog waits over the window.
#include <gtest/gtest.h>

#include <string>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;
using glimra::platform::reportFilesDropped;

// Reports dropped files to a running viewer and checks which picture ends up open. Each test hands
// runViewer steps that act on the main window and close it at the end, then reads the name left in
// the shared viewer state. reportFilesDropped answers whether the window took the files, which is
// a separate matter from when they open.
const std::string kSampleGif = std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/sample.gif";

class DroppedFiles : public ViewerSession {};

TEST_F(DroppedFiles, FirstDroppedFileOpensAndTheRestAreLeft) {
  const TestPicture picture = patternPicture(30, 20, 8);
  const std::string dropped = bmpFile("dropped.bmp", picture);
  const std::string other = bmpFile("other.bmp", patternPicture(5, 5, 8));
  std::string title;
  runViewer(bmpFile("first.bmp", patternPicture(12, 9, 4)),
            {[&] {
               EXPECT_TRUE(reportFilesDropped(viewer.mainWindow, {dropped, other}));
             },
             [&] {
               title = headless::title(viewer.mainWindow);
               EXPECT_EQ(clientMismatches(viewer.mainWindow, picture), "");
               headless::closeWindow(viewer.mainWindow);
             }});
  EXPECT_EQ(title, "Glimra (dropped.bmp 30x20x8 RGB)");
  EXPECT_STREQ(viewer.fileName, dropped.c_str());
}

TEST_F(DroppedFiles, FileDroppedDuringADecodeOpensOnceItEnds) {
  const std::string dropped = bmpFile("dropped.bmp", patternPicture(30, 20, 8));
  bool droppedOnce = false;
  runViewer("", {[&] {
              recordTitles();
              // A title that begins with 50% marks the middle of the decode. The flag lets the
              // drop happen once, should such a title come again.
              onTitle = [&](const std::string &title) {
                if (droppedOnce || title.rfind("Glimra (50%)", 0) != 0) return;
                droppedOnce = true;
                EXPECT_TRUE(viewer.busy);
                EXPECT_TRUE(reportFilesDropped(viewer.mainWindow, {dropped}));
              };
              setFileName(kSampleGif.c_str());
              ASSERT_TRUE(openImage(viewer.mainWindow));
              // The decode runs inside this call, so the drop happens before it returns.
              UpdateWindow(viewer.mainWindow);  // decodes onto the window
              EXPECT_STREQ(viewer.fileName, kSampleGif.c_str()) << "the decode ran to its end first";
              // The dropped file has only been held back so far; this lets it open before the
              // window closes.
              headless::runUntilIdle();
              headless::closeWindow(viewer.mainWindow);
            }});
  ASSERT_TRUE(droppedOnce);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back(), "Glimra (dropped.bmp 30x20x8 RGB)");
  EXPECT_STREQ(viewer.fileName, dropped.c_str());
}

TEST_F(DroppedFiles, WindowUnderADialogTakesNoFiles) {
  const std::string dropped = bmpFile("dropped.bmp", patternPicture(4, 4, 8));
  // Starts as true so that the test fails if the dialog's answer never runs.
  bool taken = true;
  // Queued first, because the WM_COMMAND below does not return until the dialog has ended.
  headless::answerModal([&](HWND dialog) {
    taken = reportFilesDropped(viewer.mainWindow, {dropped});
    EndDialog(dialog, 0);
  });
  runViewer("", {[&] {
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_OPEN, 0);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_FALSE(taken);
  EXPECT_STREQ(viewer.fileName, "");
}

}  // namespace
}  // namespace viewer_test

// Scrolling the main window by scroll codes and by keys.
#include <gtest/gtest.h>

#include "glimra/app/scrolling.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Checks scrolling at two levels: scrollStep as plain arithmetic, and the viewer's window driven
// by scroll messages and by keys. The window tests put the scroll position at a known value,
// trigger one action and read the position back, so no case depends on where the one before it
// ended. Results are gathered inside the viewer's steps and compared after the run.
class Scrolling : public ViewerSession {};

TEST(ScrollStep, LinesArePartsOfTheExtentAndThumbsMoveToTheThumb) {
  struct Case {
    UINT code;
    int extent, thumb, position, step;
  };
  // The expected values fit a tenth of the extent for a line and half of it plus one for a page,
  // both rounded down: 20 gives 2 and 11, 15 gives a line of 1, and 333 gives a page of 167. A
  // thumb code gives the thumb less the position, 40 - 5 = 35, and the other codes listed give 0.
  const Case cases[] = {
      {SB_LINEDOWN, 20, 0, 5, 2},     {SB_LINEUP, 20, 0, 5, -2},        {SB_PAGEDOWN, 20, 0, 5, 11},
      {SB_PAGEUP, 20, 0, 5, -11},     {SB_LINEDOWN, 15, 0, 0, 1},       {SB_PAGEDOWN, 333, 0, 0, 167},
      {SB_THUMBTRACK, 20, 40, 5, 35}, {SB_THUMBPOSITION, 20, 0, 5, -5}, {SB_ENDSCROLL, 20, 0, 5, 0},
      {SB_TOP, 20, 0, 5, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " extent " << c.extent);
    EXPECT_EQ(scrollStep(c.code, c.extent, c.thumb, c.position), c.step);
  }
}

TEST_F(Scrolling, ClientTwentyPixelsHighMovesByTwoPerLineAndElevenPerPage) {
  const std::string file = bmpFile("tall.bmp", patternPicture(50, 300, 8));
  struct Case {
    UINT code;
    int from, to;
  };
  // The range is 300 - 20 = 280, and moves stop at its ends: a page down from 275 would reach 286
  // but ends at 280, and a line up from 1 ends at 0.
  const Case cases[] = {
      {SB_LINEDOWN, 50, 52}, {SB_LINEUP, 50, 48}, {SB_PAGEDOWN, 50, 61},    {SB_PAGEUP, 50, 39},
      {SB_LINEUP, 1, 0},     {SB_PAGEUP, 0, 0},   {SB_THUMBTRACK, 50, 120}, {SB_PAGEDOWN, 275, 280},
  };
  std::vector<int> reached;
  RECT client{};
  int maximum = 0;
  runViewer(file, {[&] {
              headless::resizeClient(viewer.mainWindow, 300, 20);
              GetClientRect(viewer.mainWindow, &client);
              maximum = headless::scrollState(viewer.mainWindow, SB_VERT).max;
              for (const Case &c : cases) {
                SetScrollPos(viewer.mainWindow, SB_VERT, c.from, TRUE);
                // The scroll code travels in wParam and the thumb position in lParam, which is 0
                // for codes without a thumb.
                SendMessage(viewer.mainWindow, WM_VSCROLL, c.code, c.code == SB_THUMBTRACK ? 120 : 0);
                reached.push_back(GetScrollPos(viewer.mainWindow, SB_VERT));
              }
              headless::closeWindow(viewer.mainWindow);
            }});
  // All the expected positions rest on a client area 20 high, so nothing else is worth comparing
  // if the resize gave another height.
  ASSERT_EQ(client.bottom, 20);
  EXPECT_EQ(maximum, 280);
  ASSERT_EQ(reached.size(), std::size(cases));
  for (size_t i = 0; i < reached.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    EXPECT_EQ(reached[i], cases[i].to);
  }
}

TEST_F(Scrolling, KeysScrollAlongTheirAxis) {
  const std::string file = bmpFile("big.bmp", patternPicture(800, 800, 8));
  struct Case {
    UINT key;
    int dx, dy;  // sign of the move
  };
  // End and Home move sideways here, not vertically, and the letter A stands for keys that must
  // not scroll.
  const Case cases[] = {
      {VK_NEXT, 0, 1}, {VK_PRIOR, 0, -1}, {VK_END, 1, 0},   {VK_HOME, -1, 0}, {VK_DOWN, 0, 1},
      {VK_UP, 0, -1},  {VK_RIGHT, 1, 0},  {VK_LEFT, -1, 0}, {'A', 0, 0},
  };
  std::vector<std::pair<int, int>> moves;
  std::vector<std::function<void()>> steps;
  steps.push_back([&] {
    headless::resizeClient(viewer.mainWindow, 200, 200);
    SetScrollPos(viewer.mainWindow, SB_HORZ, 100, TRUE);
    SetScrollPos(viewer.mainWindow, SB_VERT, 100, TRUE);
    headless::pressKey(cases[0].key);
  });
  // Each step reads the effect of the key pressed in the step before and then presses the next
  // one, so nine keys take ten steps and the last one only reads and closes.
  for (size_t i = 1; i <= std::size(cases); ++i) {
    // The index is captured by value because the loop is over when the step runs.
    steps.push_back([&, i] {
      moves.push_back({GetScrollPos(viewer.mainWindow, SB_HORZ) - 100, GetScrollPos(viewer.mainWindow, SB_VERT) - 100});
      SetScrollPos(viewer.mainWindow, SB_HORZ, 100, TRUE);
      SetScrollPos(viewer.mainWindow, SB_VERT, 100, TRUE);
      if (i < std::size(cases)) {
        headless::pressKey(cases[i].key);
      } else {
        headless::closeWindow(viewer.mainWindow);
      }
    });
  }
  runViewer(file, std::move(steps));
  ASSERT_EQ(moves.size(), std::size(cases));
  for (size_t i = 0; i < moves.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "key " << cases[i].key);
    // The difference of the two comparisons is the sign of the move: 1, 0 or -1.
    EXPECT_EQ((moves[i].first > 0) - (moves[i].first < 0), cases[i].dx);
    EXPECT_EQ((moves[i].second > 0) - (moves[i].second < 0), cases[i].dy);
  }
}

}  // namespace
}  // namespace viewer_test

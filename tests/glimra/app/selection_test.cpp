// The selection: dragged with the mouse, drawn by inversion with its size
// label, and used by Trim; Mirror and Flip on the current image.
#include <gtest/gtest.h>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Drives the selection with mouse messages or sets it directly, then checks the stored rectangle,
// the pixels on screen and what the image commands make of them. The input is given in one step of
// runViewer and the outcome read in a later one, after the viewer has handled the messages and
// painted. Expected pixels are computed from the same TestPicture the file was written from, so
// the frame and the label show up as inverted colours of the picture. Right and bottom of a
// selection lie one past its last pixel.
class Selection : public ViewerSession {};

// Returns the pixels row by row, so callers find (x, y) at y * width + x. The top byte is masked
// off because only the colour is compared.
std::vector<uint32_t> snapshot(int width, int height) {
  const auto &surface = headless::clientPixels(viewer.mainWindow);
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(surface.at(x, y) & 0xFFFFFF);
  }
  return out;
}

// The messages are given together, with the button flag set until the release. The move to the
// halfway point makes the rectangle change more than once, so a frame left behind on the way would
// show in the pixels.
void drag(int fromX, int fromY, int toX, int toY) {
  headless::mouse(viewer.mainWindow, WM_LBUTTONDOWN, fromX, fromY, MK_LBUTTON);
  headless::mouse(viewer.mainWindow, WM_MOUSEMOVE, (fromX + toX) / 2, (fromY + toY) / 2, MK_LBUTTON);
  headless::mouse(viewer.mainWindow, WM_MOUSEMOVE, toX, toY, MK_LBUTTON);
  headless::mouse(viewer.mainWindow, WM_LBUTTONUP, toX, toY, 0);
}

TEST_F(Selection, RightToLeftDragIsNormalisedAndLabelledOnce) {
  const TestPicture picture = patternPicture(200, 150, 8);
  const std::string file = bmpFile("sel.bmp", picture);
  SelectionRect dragged{};
  std::vector<uint32_t> afterDrag, afterPaints;
  SIZE label{};
  runViewer(file, {[&] { drag(120, 90, 40, 30); },
                   [&] {
                     dragged = viewer.selection;
                     afterDrag = snapshot(200, 150);
                     HDC screen = GetDC(nullptr);
                     // The label gives the size of the selection, 120 - 40 by 90 - 30, so this
                     // text of five characters has the extent to look for.
                     const DWORD extent = GetTextExtent(screen, "80x60", 5);
                     ReleaseDC(nullptr, screen);
                     label = {LOWORD(extent), HIWORD(extent)};
                     // Two full repaints without erasing must give the same pixels as the drag
                     // did. Because frame and label are inverted, drawing them once more over
                     // themselves would remove them.
                     InvalidateRect(viewer.mainWindow, nullptr, FALSE);
                     UpdateWindow(viewer.mainWindow);
                     InvalidateRect(viewer.mainWindow, nullptr, FALSE);
                     UpdateWindow(viewer.mainWindow);
                     afterPaints = snapshot(200, 150);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_EQ(dragged.left, 40);
  EXPECT_EQ(dragged.top, 30);
  EXPECT_EQ(dragged.right, 120);
  EXPECT_EQ(dragged.bottom, 90);
  ASSERT_EQ(afterDrag.size(), 200u * 150u);
  auto shown = [&](int x, int y) { return afterDrag[static_cast<size_t>(y) * 200 + x]; };
  auto inverted = [&](int x, int y) { return ~picture.colourAt(x, y) & 0xFFFFFF; };
  struct Point {
    int x, y;
    bool invertedThere;
  };
  // The last inverted column is 119 and the last row 89, while 120 and 90 keep the picture's
  // colours. A corner belongs to a horizontal and a vertical edge, and inverting it twice brings
  // back its colour.
  const Point points[] = {
      {60, 30, true},  {60, 89, true},   {40, 50, true},  {119, 50, true},   // the four edges
      {40, 30, false}, {119, 89, false},                                     // corners, inverted twice
      {45, 35, false}, {30, 20, false},  {60, 90, false}, {120, 50, false},  // inside and outside
  };
  for (const Point &p : points) {
    SCOPED_TRACE(testing::Message() << "(" << p.x << "," << p.y << ")");
    EXPECT_EQ(shown(p.x, p.y), p.invertedThere ? inverted(p.x, p.y) : picture.colourAt(p.x, p.y));
  }
  ASSERT_GT(label.cx, 0);
  // The label is centred on the selection: one 40 wide would start at (160 - 40) / 2 = 60.
  const int labelX = (40 + 120 - label.cx) / 2;
  const int labelY = (30 + 90 - label.cy) / 2;
  int changed = 0;
  for (int y = labelY; y < labelY + label.cy; ++y) {
    for (int x = labelX; x < labelX + label.cx; ++x) {
      // A pixel the text does not touch keeps the picture's colour; one that differs must be its
      // exact inversion. The count makes sure that some text was drawn at all.
      if (shown(x, y) == picture.colourAt(x, y)) continue;
      ++changed;
      EXPECT_EQ(shown(x, y), inverted(x, y));
    }
  }
  EXPECT_GT(changed, 0);
  // The rows just above and below the label must be untouched, which shows that it was drawn in
  // one place only.
  for (int x = labelX; x < labelX + label.cx; ++x) {
    EXPECT_EQ(shown(x, labelY - 1), picture.colourAt(x, labelY - 1));
    EXPECT_EQ(shown(x, labelY + label.cy), picture.colourAt(x, labelY + label.cy));
  }
  EXPECT_EQ(afterPaints, afterDrag);
}

// Each move of the drag comes in a step of its own, so the drag waits for
// the mouse while an unrelated message stays queued.
TEST_F(Selection, DragWaitingBesideAQueuedMessageFollowsThePointer) {
  const TestPicture picture = patternPicture(200, 150, 8);
  const std::string file = bmpFile("wait.bmp", picture);
  std::vector<SelectionRect> during;
  SelectionRect dragged{};
  runViewer(file, {[&] {
                     headless::mouse(viewer.mainWindow, WM_LBUTTONDOWN, 120, 90, MK_LBUTTON);
                     PostMessage(viewer.mainWindow, WM_NULL, 0, 0);
                   },
                   [&] { headless::mouse(viewer.mainWindow, WM_MOUSEMOVE, 80, 60, MK_LBUTTON); },
                   [&] {
                     during.push_back(viewer.selection);
                     headless::mouse(viewer.mainWindow, WM_MOUSEMOVE, 160, 20, MK_LBUTTON);
                   },
                   [&] {
                     during.push_back(viewer.selection);
                     // The release comes at a point no move has reported, so its own position has
                     // to count for the final rectangle.
                     headless::mouse(viewer.mainWindow, WM_LBUTTONUP, 40, 30, 0);
                   },
                   [&] {
                     dragged = viewer.selection;
                     headless::closeWindow(viewer.mainWindow);
                   }});
  struct Expected {
    int16_t left, top, right, bottom;
  };
  // The corner at (120, 90) stays fixed. Moving to (80, 60) puts the pointer on its left; moving
  // to (160, 20) crosses over, so 120 becomes the left side; the release at (40, 30) crosses back.
  const Expected expected[] = {{80, 60, 120, 90}, {120, 20, 160, 90}, {40, 30, 120, 90}};
  ASSERT_EQ(during.size(), 2u);
  during.push_back(dragged);
  for (size_t i = 0; i < during.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "after step " << i + 2);
    EXPECT_EQ(during[i].left, expected[i].left);
    EXPECT_EQ(during[i].top, expected[i].top);
    EXPECT_EQ(during[i].right, expected[i].right);
    EXPECT_EQ(during[i].bottom, expected[i].bottom);
  }
}

TEST_F(Selection, ClickWithoutMovingRemovesTheSelection) {
  const TestPicture picture = patternPicture(100, 80, 8);
  const std::string file = bmpFile("click.bmp", picture);
  // A text that cannot mean success, so the test fails if the last step never compares the pixels.
  std::string mismatches = "not painted";
  runViewer(file, {[&] { drag(10, 10, 50, 40); },
                   [&] {
                     // Makes sure there is a selection to remove; otherwise the click would prove
                     // nothing.
                     EXPECT_FALSE(selectionIsEmpty());
                     headless::click(viewer.mainWindow, 70, 70);
                   },
                   [&] {
                     EXPECT_TRUE(selectionIsEmpty());
                     // Comparing with the plain picture shows that the inverted frame and label
                     // are gone from the screen as well, not just from the stored selection.
                     mismatches = clientMismatches(viewer.mainWindow, picture);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_EQ(mismatches, "");
}

// Dragging past an edge of the view scrolls it that way, and the selection
// ends at the edge the user sees, never under a scroll bar.
TEST_F(Selection, DragPastAnEdgeScrollsAndEndsAtTheVisibleEdge) {
  const std::string file = bmpFile("wide.bmp", patternPicture(2000, 1500, 8));
  struct Case {
    const char *name;
    int dx, dy;  // the pointer past the right (1) or bottom (1) edge, or inside (0)
  };
  const Case cases[] = {{"right", 1, 0}, {"bottom", 0, 1}, {"both", 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RECT client{};
    headless::ScrollState horizontal{}, vertical{};
    SelectionRect selected{};
    runViewer(file, {[&] {
                       // Taken before the drag and without the scroll bars, this is the visible
                       // edge the selection has to stop at.
                       GetClientRect(viewer.mainWindow, &client);
                       const int toX = c.dx ? client.right + 30 : 50;
                       const int toY = c.dy ? client.bottom + 30 : 50;
                       headless::mouse(viewer.mainWindow, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
                       // The same position is reported three times, giving the drag repeated moves
                       // outside the view while the pointer stands still.
                       for (int i = 0; i < 3; ++i)
                         headless::mouse(viewer.mainWindow, WM_MOUSEMOVE, toX, toY, MK_LBUTTON);
                       headless::mouse(viewer.mainWindow, WM_LBUTTONUP, toX, toY, 0);
                     },
                     [&] {
                       horizontal = headless::scrollState(viewer.mainWindow, SB_HORZ);
                       vertical = headless::scrollState(viewer.mainWindow, SB_VERT);
                       selected = viewer.selection;
                       headless::closeWindow(viewer.mainWindow);
                     }});
    // Each axis must scroll exactly when the pointer went past its edge, so a drag to the right
    // must leave the vertical position at 0.
    EXPECT_EQ(horizontal.pos > 0, c.dx != 0);
    EXPECT_EQ(vertical.pos > 0, c.dy != 0);
    // Selections are in image coordinates, so the visible edge is the scroll position plus the
    // client size. On an axis without scrolling the pointer's 50 is kept.
    EXPECT_EQ(selected.right, c.dx ? horizontal.pos + client.right : 50);
    EXPECT_EQ(selected.bottom, c.dy ? vertical.pos + client.bottom : 50);
  }
}

TEST_F(Selection, TrimKeepsTheSelectedRectangleCutToTheImage) {
  struct Case {
    SelectionRect selected;
    int left, top, width, height;
  };
  // The second selection reaches past the 200 by 150 image, so only 200 - 150 by 150 - 100, that
  // is 50 by 50, remains.
  const Case cases[] = {
      {{40, 30, 120, 90}, 40, 30, 80, 60},
      {{150, 100, 260, 200}, 150, 100, 50, 50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "selection " << c.selected.left << "," << c.selected.top);
    const TestPicture picture = patternPicture(200, 150, 4);
    const std::string file = bmpFile("trim.bmp", picture);
    std::string shown;
    std::vector<uint32_t> pixels;
    runViewer(file, {[&] {
                       viewer.selection = c.selected;
                       command(viewer.mainWindow, IDM_TRIM);
                       // The old rectangle refers to the untrimmed image, so it must be gone as
                       // soon as the command returns.
                       EXPECT_TRUE(selectionIsEmpty());
                     },
                     [&] {
                       shown = headless::title(viewer.mainWindow);
                       pixels = snapshot(c.width, c.height);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    EXPECT_EQ(shown, "Glimra (trim.bmp " + std::to_string(c.width) + "x" + std::to_string(c.height) + "x4 RGB)");
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width * c.height));
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Adds 1 for each wrong pixel, so a bad trim gives a single failure with a count rather
        // than one for each pixel.
        wrong += pixels[static_cast<size_t>(y) * c.width + x] != picture.colourAt(c.left + x, c.top + y);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Selection, TrimOffTheImageWarnsAndKeepsIt) {
  const TestPicture picture = patternPicture(60, 40, 8);
  const std::string file = bmpFile("off.bmp", picture);
  // The answer is set before the viewer runs, because the warning is modal and would otherwise
  // hold up the step that sends the command.
  headless::answerMessageBox(IDOK);
  std::string shown;
  runViewer(file, {[&] {
                     // Left is 70 on an image 60 wide, while rows 10 to 30 lie inside it, so being
                     // off in one direction is enough for the warning.
                     viewer.selection = {70, 10, 90, 30};
                     command(viewer.mainWindow, IDM_TRIM);
                   },
                   [&] {
                     shown = headless::title(viewer.mainWindow);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  // The title still gives 60x40, which shows that the refused trim left the image's size alone.
  EXPECT_EQ(shown, "Glimra (off.bmp 60x40x8 RGB)");
  ASSERT_EQ(headless::shownModals().size(), 1u);
  EXPECT_EQ(headless::shownModals()[0].text, "Clip Range Out of Bounds");
}

TEST_F(Selection, MirrorAndFlipShowTheImageTurned) {
  struct Case {
    UINT command;
    bool mirrored, flipped;
  };
  const Case cases[] = {{IDM_MIRROR, true, false}, {IDM_FLIP, false, true}};
  for (const Case &c : cases) {
    // A width of 21 leaves a partly used last byte at 1 bit (two bytes and 5 pixels) and at 4 bits
    // (ten bytes and one pixel), so mirroring cannot simply reverse whole bytes.
    for (int bits : {1, 4, 8, 24}) {
      SCOPED_TRACE(testing::Message() << "command " << c.command << " bits " << bits);
      const TestPicture picture = patternPicture(21, 13, bits);
      const std::string file = bmpFile("turn.bmp", picture);
      TestPicture turned = picture;
      for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 21; ++x) {
          // Mirroring takes column 0 from column 20 and flipping takes row 0 from row 12. With odd
          // sizes the middle column 10 and the middle row 6 stay where they are.
          turned.pixels[static_cast<size_t>(y) * 21 + x] =
              picture.pixels[static_cast<size_t>(c.flipped ? 12 - y : y) * 21 + (c.mirrored ? 20 - x : x)];
        }
      }
      std::string mismatches = "not painted";
      runViewer(file, {[&] { command(viewer.mainWindow, c.command); },
                       [&] {
                         mismatches = clientMismatches(viewer.mainWindow, turned);
                         headless::closeWindow(viewer.mainWindow);
                       }});
      EXPECT_EQ(mismatches, "");
    }
  }
}

}  // namespace
}  // namespace viewer_test

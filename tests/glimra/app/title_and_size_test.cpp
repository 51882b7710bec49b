// The main window's title and placement after an image is opened.
#include <gtest/gtest.h>

#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Tests that reach a window share one pattern: a scripted step copies titles, rectangles and
// scroll states into locals while the window exists, then closes it, which lets runViewer return.
// The expectations follow the run and read only those copies and what the host recorded.
class TitleAndSize : public ViewerSession {};

// The title is built from the file's last name part, the picture's width, height and bit count,
// and its compression. The last two cases show that folders are cut at a backslash and a drive at
// its colon; letter case is kept, as "PIC.BMP" and "mono.bmp" show.
TEST_F(TitleAndSize, TitleNamesFileFormatAndSize) {
  struct Case {
    const char *name;
    int width, height, bits;
    BmpCompression compression;
    const char *title;
  };
  const Case cases[] = {
      {"PIC.BMP", 64, 48, 8, BmpCompression::none, "Glimra (PIC.BMP 64x48x8 RGB)"},
      {"mono.bmp", 33, 7, 1, BmpCompression::none, "Glimra (mono.bmp 33x7x1 RGB)"},
      {"sixteen.bmp", 10, 12, 4, BmpCompression::none, "Glimra (sixteen.bmp 10x12x4 RGB)"},
      {"true.bmp", 20, 10, 24, BmpCompression::none, "Glimra (true.bmp 20x10x24 RGB)"},
      {"runs.rle", 40, 30, 8, BmpCompression::rle8, "Glimra (runs.rle 40x30x8 RLE8)"},
      {"runs4.rle", 40, 30, 4, BmpCompression::rle4, "Glimra (runs4.rle 40x30x4 RLE4)"},
      {"old\\PIC2.BMP", 8, 8, 8, BmpCompression::none, "Glimra (PIC2.BMP 8x8x8 RGB)"},
      {"c:pic3.bmp", 8, 8, 8, BmpCompression::none, "Glimra (pic3.bmp 8x8x8 RGB)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = bmpFile(c.name, patternPicture(c.width, c.height, c.bits), c.compression);
    std::string shown;
    const int code = runViewer(file, {[&] {
                                 shown = headless::title(viewer.mainWindow);
                                 headless::closeWindow(viewer.mainWindow);
                               }});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, c.title);
  }
}

// Without a file the title is the bare program name, with no brackets. The window is expected to
// be 512 x 384 at the top of the screen; its left edge is left open.
TEST_F(TitleAndSize, EmptyCommandLineOpensWindowWithoutImage) {
  std::string shown;
  RECT outer{};
  const int code = runViewer("", {[&] {
                               shown = headless::title(viewer.mainWindow);
                               GetWindowRect(viewer.mainWindow, &outer);
                               headless::closeWindow(viewer.mainWindow);
                             }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shown, "Glimra");
  EXPECT_EQ(outer.right - outer.left, 1024 / 2);
  EXPECT_EQ(outer.bottom - outer.top, 768 / 2);
  EXPECT_EQ(outer.top, 0);
}

// A client rectangle starts at 0, 0, so right and bottom are its width and height. At 300 x 200 or
// more every pixel has room, and neither scroll bar may appear.
TEST_F(TitleAndSize, WindowFitsImageWithOnePixelToSpare) {
  const std::string file = bmpFile("fit.bmp", patternPicture(300, 200, 8));
  RECT client{};
  headless::ScrollState horizontal{}, vertical{};
  runViewer(file, {[&] {
              GetClientRect(viewer.mainWindow, &client);
              horizontal = headless::scrollState(viewer.mainWindow, SB_HORZ);
              vertical = headless::scrollState(viewer.mainWindow, SB_VERT);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_GE(client.right, 300);
  EXPECT_GE(client.bottom, 200);
  EXPECT_FALSE(horizontal.shown);
  EXPECT_FALSE(vertical.shown);
}

TEST_F(TitleAndSize, ImageWiderThanScreenPutsWindowAtLeftEdgeWithScrollBar) {
  const std::string file = bmpFile("wide.bmp", patternPicture(1500, 100, 8));
  RECT outer{}, client{};
  headless::ScrollState horizontal{}, vertical{};
  runViewer(file, {[&] {
              GetWindowRect(viewer.mainWindow, &outer);
              GetClientRect(viewer.mainWindow, &client);
              horizontal = headless::scrollState(viewer.mainWindow, SB_HORZ);
              vertical = headless::scrollState(viewer.mainWindow, SB_VERT);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(outer.left, 0);
  // Stops the test unless the client is narrower than the picture, since the range expected below
  // is only meaningful then. With a client 1000 wide the range would end at 500, the position that
  // brings the picture's last column to the right edge.
  ASSERT_LT(client.right, 1500);
  EXPECT_TRUE(horizontal.shown);
  EXPECT_EQ(horizontal.max, 1500 - client.right);
  // The horizontal bar took room of its own: all 100 rows show beside it.
  EXPECT_FALSE(vertical.shown);
  EXPECT_GE(client.bottom, 100);
}

// The upright counterpart of the wide picture. The vertical bar takes width from the client, so
// the window has to be wider than the picture by the bar; otherwise fewer than 400 columns would
// show and a horizontal bar would be needed too.
TEST_F(TitleAndSize, ImageTallerThanScreenShowsItsWholeWidthBesideTheBar) {
  const std::string file = bmpFile("tall.bmp", patternPicture(400, 1500, 8));
  RECT client{};
  headless::ScrollState horizontal{}, vertical{};
  runViewer(file, {[&] {
              GetClientRect(viewer.mainWindow, &client);
              horizontal = headless::scrollState(viewer.mainWindow, SB_HORZ);
              vertical = headless::scrollState(viewer.mainWindow, SB_VERT);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_TRUE(vertical.shown);
  EXPECT_FALSE(horizontal.shown);
  EXPECT_GE(client.right, 400);
}

TEST_F(TitleAndSize, MaximisedWindowKeepsItsSizeAndGetsNewScrollRanges) {
  const std::string file = bmpFile("max.bmp", patternPicture(400, 300, 8));
  RECT before{}, after{}, client{};
  headless::ScrollState vertical{};
  std::string shown;
  runViewer(file, {[&] {
                     // Maximised before the first measurement, so that the rectangle kept for
                     // comparison is the maximised one and not the size fitted to the picture when
                     // it was opened.
                     ShowWindow(viewer.mainWindow, SW_MAXIMIZE);
                     GetWindowRect(viewer.mainWindow, &before);
                     command(viewer.mainWindow, 1031);  // Resize x 3: 1200 x 900
                   },
                   [&] {
                     // Measured in a step of its own: it runs only once the viewer waits with
                     // nothing queued, so the resize and any messages it posted have been dealt
                     // with.
                     GetWindowRect(viewer.mainWindow, &after);
                     GetClientRect(viewer.mainWindow, &client);
                     vertical = headless::scrollState(viewer.mainWindow, SB_VERT);
                     shown = headless::title(viewer.mainWindow);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_EQ(shown, "Glimra (max.bmp 1200x900x8 RGB)");
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_TRUE(vertical.shown);
  // The range follows the enlarged height. With a client 700 high it would end at 200, while the
  // old height of 300 would have needed no bar at all.
  EXPECT_EQ(vertical.max, 900 - client.bottom);
}

// A window already at the screen's limit keeps its size through an edit;
// the scroll ranges and positions must still follow the new picture.
TEST_F(TitleAndSize, EditThatKeepsTheWindowSizeStillSetsTheScrollRanges) {
  struct Case {
    const char *name;
    int width, height;
    UINT command;
    int newWidth, newHeight;
  };
  const Case cases[] = {
      {"enlarged", 1200, 900, 1030, 2400, 1800},  // Resize x 2
      {"shrunk", 2400, 1800, 1035, 1200, 900},    // Resize x 1/2
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases write to the same file name, so the second picture replaces the first before the
    // viewer is run again.
    const std::string file = bmpFile("limit.bmp", patternPicture(c.width, c.height, 8));
    RECT before{}, after{}, client{};
    headless::ScrollState horizontal{}, vertical{};
    runViewer(file, {[&] {
                       GetWindowRect(viewer.mainWindow, &before);
                       // 30000 is past the end of both pictures, so this asks for the far corner.
                       // That matters when shrinking: with a client 1000 wide the old range ends
                       // at 1400 and the new one at 200, so a position carried over unchanged
                       // would lie outside the picture.
                       headless::scroll(viewer.mainWindow, SB_HORZ, SB_THUMBPOSITION, 30000);
                       headless::scroll(viewer.mainWindow, SB_VERT, SB_THUMBPOSITION, 30000);
                     },
                     [&] { command(viewer.mainWindow, c.command); },
                     [&] {
                       GetWindowRect(viewer.mainWindow, &after);
                       GetClientRect(viewer.mainWindow, &client);
                       horizontal = headless::scrollState(viewer.mainWindow, SB_HORZ);
                       vertical = headless::scrollState(viewer.mainWindow, SB_VERT);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    // A precondition more than a result: if the window changed size, the new ranges could come
    // from ordinary resizing and the case would prove nothing. A failed ASSERT leaves the whole
    // test, so later cases are not run.
    ASSERT_EQ(after.right - after.left, before.right - before.left) << "the case needs a window that keeps its size";
    ASSERT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(horizontal.max, c.newWidth - client.right);
    EXPECT_EQ(vertical.max, c.newHeight - client.bottom);
    // The ranges alone don't show that the positions were brought along, so each position is also
    // held to its new end.
    EXPECT_LE(horizontal.pos, horizontal.max);
    EXPECT_LE(vertical.pos, vertical.max);
  }
}

// Resize x 3 of this picture needs more than an image block may hold: the
// user hears of it, and the old picture stays with its own size in its
// header and in the title.
TEST_F(TitleAndSize, EnlargementWithoutRoomKeepsTheImageAndATrueTitle) {
  // Three times 5500 is 16500 each way. At one byte a pixel, and with rows that need no padding,
  // the result would take 272,250,000 bytes against 30,250,000 for the original.
  const std::string file = bmpFile("big.bmp", patternPicture(5500, 5500, 8));
  // The answer is set before the run, because the box comes up while runViewer is still busy and
  // the test has no other chance to reply.
  headless::answerMessageBox(IDOK);
  std::string shown;
  BITMAPINFOHEADER header{};
  bool loaded = false;
  runViewer(file, {[&] { command(viewer.mainWindow, 1031); },
                   [&] {
                     shown = headless::title(viewer.mainWindow);
                     // The header is read as well as the title, so a viewer that stored the new
                     // size before failing to get the memory would be caught even if its title
                     // looked right.
                     readDibInfo(viewer.imageHeader, &header);
                     loaded = viewer.imageLoaded;
                     headless::closeWindow(viewer.mainWindow);
                   }});
  // Must hold before the first entry is read below; with an empty list that access would be out of
  // bounds.
  ASSERT_EQ(headless::shownModals().size(), 1u);
  EXPECT_EQ(headless::shownModals()[0].text, "No Memory Available!");
  EXPECT_EQ(shown, "Glimra (big.bmp 5500x5500x8 RGB)");
  EXPECT_EQ(header.biWidth, 5500);
  EXPECT_EQ(header.biHeight, 5500);
  EXPECT_TRUE(loaded);
}

// Edits decode run-length pictures: the title must say so, as Save's format
// panel does.
TEST_F(TitleAndSize, EditOfARunLengthPictureTitlesItUncompressed) {
  struct Case {
    const char *name;
    int bits;
    BmpCompression compression;
    UINT command;
    const char *title;
  };
  // From 40 x 30, doubling gives 80 x 60, halving 20 x 15, and mirroring keeps the size. The last
  // case shows that the format word changes even when the dimensions don't. The .rle in the name
  // stays, since it is the file's name and not its format.
  const Case cases[] = {
      {"a.rle", 8, BmpCompression::rle8, 1030, "Glimra (a.rle 80x60x8 RGB)"},  // Resize x 2
      {"b.rle", 8, BmpCompression::rle8, 1035, "Glimra (b.rle 20x15x8 RGB)"},  // Resize x 1/2
      {"c.rle", 4, BmpCompression::rle4, 1035, "Glimra (c.rle 20x15x4 RGB)"},
      {"d.rle", 8, BmpCompression::rle8, 1041, "Glimra (d.rle 40x30x8 RGB)"},  // Mirror
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = bmpFile(c.name, patternPicture(40, 30, c.bits), c.compression);
    std::string shown;
    BITMAPINFOHEADER image{};
    runViewer(file, {[&] { command(viewer.mainWindow, c.command); },
                     [&] {
                       shown = headless::title(viewer.mainWindow);
                       // Taken from the picture in memory, so the title is checked against what
                       // the edit really left there.
                       readDibInfo(viewer.imageDib, &image);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    // The cast gives both sides the same unsigned type; BI_RGB is a signed constant.
    EXPECT_EQ(image.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(shown, c.title);
  }
}

// The picture doubles to 200 x 160 and the title says so, but the window must not be fitted to it
// while minimised. The first rectangle is taken after minimising, and only width and height are
// compared, not the position.
TEST_F(TitleAndSize, MinimisedWindowOnlyChangesTitle) {
  const std::string file = bmpFile("min.bmp", patternPicture(100, 80, 8));
  RECT before{}, after{};
  std::string shown;
  runViewer(file, {[&] {
                     ShowWindow(viewer.mainWindow, SW_MINIMIZE);
                     GetWindowRect(viewer.mainWindow, &before);
                     command(viewer.mainWindow, 1030);  // Resize x 2
                   },
                   [&] {
                     GetWindowRect(viewer.mainWindow, &after);
                     shown = headless::title(viewer.mainWindow);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_EQ(shown, "Glimra (min.bmp 200x160x8 RGB)");
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(TitleAndSize, MissingCommandLineFileWarnsAndEndsWithThree) {
  const std::string missing = path("absent.gif");
  headless::answerMessageBox(IDOK);
  // No steps are given: the viewer is expected to end by itself with code 3 after the warning,
  // without a window to close.
  const int code = runViewer(missing, {});
  EXPECT_EQ(code, 3);
  ASSERT_EQ(headless::shownModals().size(), 1u);
  EXPECT_TRUE(headless::shownModals()[0].messageBox);
  EXPECT_EQ(headless::shownModals()[0].text, "Can't open file '" + missing + "'");
  // The icon sits in bits 4 to 7 of the box type, so the mask drops the button choice in the low
  // bits. A type of 0x31, for example, gives 0x30, the exclamation icon.
  EXPECT_EQ(headless::shownModals()[0].type & 0xF0, MB_ICONEXCLAMATION);
}

}  // namespace
}  // namespace viewer_test

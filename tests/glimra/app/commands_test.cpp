// The command table: options with their check marks, greying, the resize and
// dither commands, and the commands that have no menu item.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

class Commands : public ViewerSession {};

// To be called while the viewer is open, since imageDib is released and null once the window has
// closed. The zeroed start keeps fields that are not filled at 0.
BITMAPINFOHEADER currentDibHeader() {
  BITMAPINFOHEADER info{};
  readDibInfo(viewer.imageDib, &info);
  return info;
}

// What the menu should show for one item. The check mark and the greying are independent: an
// option may be checked or not while it can be chosen.
struct ItemState {
  UINT id;
  bool checked;
  bool greyed;
};

void expectStates(const std::vector<ItemState> &want) {
  // Reported once before the loop, as the viewer updates the items when the menu opens. Without it
  // the test would read the states left from the last opening.
  glimra::platform::reportMenuOpening(viewer.mainWindow);
  for (const ItemState &item : want) {
    SCOPED_TRACE(testing::Message() << "item " << item.id);
    const UINT state = headless::menuState(viewer.mainWindow, item.id);
    EXPECT_EQ((state & MF_CHECKED) != 0, item.checked);
    EXPECT_EQ((state & MF_GRAYED) != 0, item.greyed);
  }
}

TEST_F(Commands, MenuShowsOptionsAndGreysWhatCannotRun) {
  const std::string file = bmpFile("menu.bmp", patternPicture(40, 30, 8));
  runViewer("", {[&] {
              // The defaults with no image: three options start checked, and what needs a picture
              // is greyed, while Open and Exit can always be chosen.
              expectStates({{IDM_DECODE_TO_SCREEN, true, false},
                            {IDM_SHADOW_DITHER, true, false},
                            {IDM_MEMORY_IMAGE, true, false},
                            {IDM_CLEAN_BACKGROUND, false, false},
                            {IDM_RESIZE_TO_SCALE, false, false},
                            {IDM_AUTO_MINIMIZE, false, false},
                            {IDM_RESIZE_X2, false, true},
                            {IDM_VGA_DITHER, false, true},
                            {IDM_MIRROR, false, true},
                            {IDM_TRIM, false, true},
                            {IDM_SAVE, false, true},
                            {IDM_COPY, false, true},
                            {IDM_OPEN, false, false},
                            {IDM_EXIT, false, false}});
              headless::closeWindow(viewer.mainWindow);
            }});
  runViewer(file, {[&] {
              // Each command flips its option from the default: Clean Background goes from off to
              // on, and Decode to Screen from on to off.
              command(viewer.mainWindow, IDM_CLEAN_BACKGROUND);
              command(viewer.mainWindow, IDM_DECODE_TO_SCREEN);
              expectStates({{IDM_CLEAN_BACKGROUND, true, false},
                            {IDM_DECODE_TO_SCREEN, false, false},
                            {IDM_RESIZE_X2, false, false},
                            {IDM_MONO_DITHER, false, false},
                            {IDM_FLIP, false, false},
                            {IDM_SAVE, false, false},
                            {IDM_TRIM, false, true}});
              EXPECT_FALSE(viewer.useUpdateColors);
              // An image alone is not enough for Trim, which was still greyed above; it also needs
              // a selection.
              viewer.selection = {2, 2, 10, 10};
              expectStates({{IDM_TRIM, false, false}});
              headless::closeWindow(viewer.mainWindow);
            }});
}

TEST_F(Commands, ImageDrawnFromItsFileCannotBeChanged) {
  const std::string file = bmpFile("file.bmp", patternPicture(40, 30, 8));
  std::string shown;
  runViewer(file, {[&] {
              // The viewer has already opened the file in memory at its start. The option is
              // turned off and the file opened again, which leaves imageDib null.
              viewer.optMemoryImage = false;
              ASSERT_TRUE(openImage(viewer.mainWindow));
              ASSERT_EQ(viewer.imageDib, nullptr);
              expectStates({{IDM_RESIZE_X2, false, true},
                            {IDM_MIRROR, false, true},
                            {IDM_VGA_DITHER, false, true},
                            {IDM_SAVE, false, false},
                            {IDM_MEMORY_IMAGE, false, false}});
              // The commands are given in spite of the greying. They have to refuse by themselves
              // as well, since a command can reach the window without going through the menu.
              for (UINT id : {IDM_RESIZE_X2, IDM_RESIZE_VGA, IDM_MIRROR, IDM_FLIP, IDM_MONO_DITHER, IDM_TRIM}) {
                command(viewer.mainWindow, id);
              }
              EXPECT_EQ(viewer.imageDib, nullptr);
              // A dither would be noted here with its number of colours, so 0 shows that none is
              // waiting to run later.
              EXPECT_EQ(viewer.pendingDither.colourCount, 0);
              // Read before the window closes, as the title goes with it, and checked after the
              // run.
              shown = headless::title(viewer.mainWindow);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(shown, "Glimra (file.bmp 40x30x8 RGB)");
}

TEST_F(Commands, ResizeCommandsGiveTheNewSize) {
  struct Case {
    int width, height;
    UINT command;
    bool toScale;
    int newWidth, newHeight;
  };
  // Fractions are dropped: 5 / 2 gives 2 and 7 / 3 gives 2. To scale, the smaller factor wins:
  // 320x100 into 640x480 allows 2 and 4.8, so it becomes 640x200; 100x320 allows 6.4 and 1.5,
  // giving 150x480; 10x20 into 1024x768 allows 102.4 and 38.4, giving 384x768. Without it the
  // picture is stretched to the full size.
  const Case cases[] = {
      {5, 5, IDM_RESIZE_HALF, false, 2, 2},        {7, 9, IDM_RESIZE_THIRD, false, 2, 3},
      {2, 2, IDM_RESIZE_X3, false, 6, 6},          {3, 4, IDM_RESIZE_X2, false, 6, 8},
      {320, 100, IDM_RESIZE_VGA, true, 640, 200},  {100, 320, IDM_RESIZE_VGA, true, 150, 480},
      {320, 100, IDM_RESIZE_VGA, false, 640, 480}, {10, 10, IDM_RESIZE_800, false, 800, 600},
      {10, 20, IDM_RESIZE_1024, true, 384, 768},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " command " << c.command);
    const std::string file = bmpFile("resize.bmp", patternPicture(c.width, c.height, 8));
    BITMAPINFOHEADER info{};
    std::string shown;
    runViewer(file, {[&] {
                       // The option must be set before the resize command, which goes by it when
                       // working out the new size.
                       if (c.toScale) command(viewer.mainWindow, IDM_RESIZE_TO_SCALE);
                       command(viewer.mainWindow, c.command);
                     },
                     [&] {
                       // Read in a second step, after the one that gave the command has returned,
                       // and while the window still exists.
                       info = currentDibHeader();
                       shown = headless::title(viewer.mainWindow);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    EXPECT_EQ(info.biWidth, c.newWidth);
    EXPECT_EQ(info.biHeight, c.newHeight);
    // Resizing keeps the depth: an 8-bit picture stays at 8 bits.
    EXPECT_EQ(info.biBitCount, 8);
    char want[64];
    std::snprintf(want, sizeof want, "Glimra (resize.bmp %dx%dx8 RGB)", c.newWidth, c.newHeight);
    EXPECT_EQ(shown, want);
  }
}

TEST_F(Commands, ResizeThatWouldLeaveNoPixelKeepsTheImage) {
  const std::string file = bmpFile("small.bmp", patternPicture(2, 2, 8));
  BITMAPINFOHEADER info{};
  // 2 / 3 is 0 in whole numbers, so the new picture would have no pixel in either direction. The
  // command has to leave the old one in place, still with a bitmap to draw.
  runViewer(file, {[&] { command(viewer.mainWindow, IDM_RESIZE_THIRD); },
                   [&] {
                     info = currentDibHeader();
                     EXPECT_NE(viewer.imageBitmap, nullptr);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  EXPECT_EQ(info.biWidth, 2);
  EXPECT_EQ(info.biHeight, 2);
}

TEST_F(Commands, ResizePastTheLargestSideSaysSoAndKeepsTheImage) {
  // Doubling 20000 gives 40000, past the limit of 32767, while the height would only go from 2 to
  // 4. One side too long is enough for the refusal.
  const std::string file = bmpFile("wide.bmp", patternPicture(20000, 2, 8));
  BITMAPINFOHEADER info{};
  std::vector<std::string> shown;
  runViewer(file, {[&] { command(viewer.mainWindow, IDM_RESIZE_X2); },
                   [&] {
                     info = currentDibHeader();
                     for (const auto &modal : headless::shownModals()) shown.push_back(modal.text);
                     headless::closeWindow(viewer.mainWindow);
                   }});
  // Compared as a whole list, so a second message would fail the test just as a missing one would.
  EXPECT_EQ(shown, std::vector<std::string>{"Resized picture would pass 32767 pixels a side"});
  EXPECT_EQ(info.biWidth, 20000);
  EXPECT_EQ(info.biHeight, 2);
}

TEST_F(Commands, DitherCommandsUseTheirPalettes) {
  struct Case {
    UINT command;
    bool altOption;
    const RGBQUAD *palette;
    int colours, bits;
  };
  // The VGA command has two palettes: with the option on it uses the same one as the Alt command.
  // 16 colours need 4 bits a pixel and 2 colours need 1.
  const Case cases[] = {
      {IDM_VGA_DITHER, false, vgaDitherPalette, 16, 4},
      {IDM_VGA_DITHER, true, altDitherPalette, 16, 4},
      {IDM_ALT_DITHER, false, altDitherPalette, 16, 4},
      {IDM_MONO_DITHER, false, monoDitherPalette, 2, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " alt " << c.altOption);
    // A 24-bit source, so the depth and the colour table found afterwards can come only from the
    // dither.
    const std::string file = bmpFile("dither.bmp", patternPicture(24, 16, 24));
    BITMAPINFOHEADER info{};
    bool sameColours = false;
    std::string shown;
    runViewer(file, {[&] {
                       // The option starts off, so giving the command once turns it on; it has to
                       // come before the dither that reads it.
                       if (c.altOption) command(viewer.mainWindow, IDM_ALT_DITHER_PALETTE);
                       command(viewer.mainWindow, c.command);
                     },
                     [&] {
                       info = currentDibHeader();
                       auto *block = static_cast<const uint8_t *>(GlobalLock(viewer.imageDib));
                       // The colour table follows the 40-byte header directly, four bytes a
                       // colour: 64 bytes for 16 colours and 8 for 2. The order counts too, since
                       // the pixels are indexes into it.
                       sameColours = std::memcmp(block + 40, c.palette, 4 * c.colours) == 0;
                       GlobalUnlock(viewer.imageDib);
                       shown = headless::title(viewer.mainWindow);
                       headless::closeWindow(viewer.mainWindow);
                     }});
    EXPECT_EQ(info.biBitCount, c.bits);
    EXPECT_EQ(info.biClrUsed, static_cast<DWORD>(c.colours));
    EXPECT_TRUE(sameColours);
    EXPECT_EQ(shown, "Glimra (dither.bmp 24x16x" + std::to_string(c.bits) + " RGB)");
  }
}

TEST_F(Commands, AutoMinimizeMinimisesWhenLongWorkStarts) {
  const std::string file = bmpFile("auto.bmp", patternPicture(30, 20, 24));
  bool minimised = false;
  runViewer(file, {[&] {
              command(viewer.mainWindow, IDM_AUTO_MINIMIZE);
              // Decode to Screen starts on, so this turns it off before the dither begins.
              command(viewer.mainWindow, IDM_DECODE_TO_SCREEN);
              command(viewer.mainWindow, IDM_VGA_DITHER);
              // Asked in the same step, straight after the command, so the window has to be
              // minimised as the work starts and not at some later message.
              minimised = IsIconic(viewer.mainWindow);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_TRUE(minimised);
}

TEST_F(Commands, DirectDibCommandTogglesAndRepaints) {
  const std::string file = bmpFile("direct.bmp", patternPicture(30, 20, 8));
  runViewer(file, {[&] {
                     EXPECT_FALSE(viewer.optDirectDib);
                     command(viewer.mainWindow, IDM_DIRECT_DIB);
                     EXPECT_TRUE(viewer.optDirectDib);
                     RECT pending{};
                     // A waiting update region shows that the command asked for a repaint. Without
                     // one the window would keep the picture drawn the old way. FALSE leaves the
                     // background unerased.
                     EXPECT_TRUE(GetUpdateRect(viewer.mainWindow, &pending, FALSE));
                   },
                   [&] {
                     // The same command again brings the option back to off, so it is a toggle and
                     // not a switch to one state.
                     command(viewer.mainWindow, IDM_DIRECT_DIB);
                     EXPECT_FALSE(viewer.optDirectDib);
                     headless::closeWindow(viewer.mainWindow);
                   }});
}

TEST_F(Commands, ExitClosesTheWindowWithCodeZero) {
  const std::string file = bmpFile("exit.bmp", patternPicture(30, 20, 8));
  bool windowLeft = true;
  // Optional, to tell a loop that was never asked to quit from one that quit with code 0.
  std::optional<int> quit;
  runViewer(file, {[&] {
              command(viewer.mainWindow, IDM_EXIT);
              // Lets the closing run to its end. There is no closeWindow in this test, as the
              // command itself has to bring the window down.
              headless::runUntilIdle();
              windowLeft = IsWindow(viewer.mainWindow);
              quit = headless::quitCode();
            }});
  EXPECT_FALSE(windowLeft);
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(*quit, 0);
  // Closing must also have released the image and cleared the handle in the viewer's state, which
  // outlives the window.
  EXPECT_EQ(viewer.imageDib, nullptr);
}

// Control and a letter: the command of the menu item, as choosing it would.
void pressControl(UINT letter) {
  // Control has to be held while the letter goes down and released afterwards, or the next key in
  // the session would count as a Control key too.
  headless::keyDown(VK_CONTROL);
  headless::pressKey(letter);
  headless::keyUp(VK_CONTROL);
}

TEST_F(Commands, ControlKeysGiveTheCommonCommands) {
  const std::string file = bmpFile("keys.bmp", patternPicture(30, 20, 8));
  // Two answers laid ready for the file dialogs of Ctrl+O and Ctrl+S, in that order. Both cancel,
  // so the pasted image stays and no file is written.
  headless::answerModal([](HWND dialog) { headless::clickButton(dialog, IDCANCEL); });
  headless::answerModal([](HWND dialog) { headless::clickButton(dialog, IDCANCEL); });
  std::string afterPaste;
  bool copied = false;
  // The order of the steps matters: Ctrl+V needs what Ctrl+C put on the clipboard, and Ctrl+S
  // needs an image. Ctrl+Q comes last and ends the run, so no step closes the window.
  const int code = runViewer(file, {[&] { pressControl('C'); },
                                    [&] {
                                      copied = IsClipboardFormatAvailable(CF_DIB) != FALSE;
                                      pressControl('V');
                                    },
                                    [&] {
                                      afterPaste = headless::title(viewer.mainWindow);
                                      pressControl('O');
                                    },
                                    [&] { pressControl('S'); }, [&] { pressControl('Q'); }});
  EXPECT_TRUE(copied) << "Ctrl+C";
  EXPECT_EQ(afterPaste, "Glimra (<Clipboard> 30x20x8 RGB)") << "Ctrl+V";
  ASSERT_EQ(headless::shownModals().size(), 2u) << "Ctrl+O and Ctrl+S";
  // The captions tell the two dialogs apart and show that Open came before Save.
  EXPECT_EQ(headless::shownModals()[0].caption, "Select a file to display");
  EXPECT_EQ(headless::shownModals()[1].caption, "Select File to save image to");
  EXPECT_EQ(code, 0) << "Ctrl+Q";
  EXPECT_FALSE(IsWindow(viewer.mainWindow));
}

TEST_F(Commands, UnknownCommandNumbersDoNothing) {
  const std::string file = bmpFile("unknown.bmp", patternPicture(30, 20, 8));
  runViewer(file, {[&] {
              const BITMAPINFOHEADER before = currentDibHeader();
              // The answer is 1 even for a number that belongs to no command, so that value alone
              // does not prove that something was done. The checks below look at the image and at
              // an option instead.
              EXPECT_EQ(SendMessage(viewer.mainWindow, WM_COMMAND, 1007, 0), 1);
              EXPECT_EQ(SendMessage(viewer.mainWindow, WM_COMMAND, 999, 0), 1);
              EXPECT_EQ(currentDibHeader().biWidth, before.biWidth);
              EXPECT_TRUE(viewer.optDecodeToScreen);
              headless::closeWindow(viewer.mainWindow);
            }});
}

}  // namespace
}  // namespace viewer_test

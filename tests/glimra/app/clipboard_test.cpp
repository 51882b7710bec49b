// Copy, Paste and Paste palette through the real viewer, the renderings
// other programs receive, and the block Save writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/save_dib.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/device_bitmap.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// The colours of a packed image of any format, rows top first, as the
// layer draws it.
struct Colours {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Row-major with the top row first and no bounds check: x and y must lie inside width and
  // height, so a 0 by 0 result must not be asked for a pixel.
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Goes through a device bitmap to plain 24-bit rows, so one reading loop serves 1, 4, 8 and 24
// bits as well as the RLE formats. The given block stays the caller's; the bitmap and the plain
// copy made on the way are released here. If the conversion yields no block, the result is 0 by 0.
Colours coloursOf(HGLOBAL dib) {
  Colours c;
  HBITMAP bitmap = dibToBitmap(dib, nullptr);
  HGLOBAL plain = bitmapToDib(bitmap, BI_RGB, 24, nullptr);
  DeleteObject(bitmap);
  if (!plain) return c;
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(plain));
  c.width = header->biWidth;
  c.height = header->biHeight;
  const uint8_t *rows = dibPixels(header);
  // DIB rows are padded to a multiple of four bytes: 10 pixels of 24 bits fill 30 bytes but take
  // 32, so width * 3 would drift from the second row on.
  const uint32_t stride = rowStride(c.width, 24);
  for (int y = 0; y < c.height; ++y) {
    // The rows are stored bottom up. In a picture 30 high, y = 0 reads stored row 29 and y = 29
    // reads stored row 0.
    const uint8_t *row = rows + static_cast<size_t>(c.height - 1 - y) * stride;
    // The bytes of a pixel lie blue, green, red. They are packed as 0xRRGGBB, the form in which
    // TestPicture gives its colours.
    for (int x = 0; x < c.width; ++x)
      c.pixels.push_back(static_cast<uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x]);
  }
  GlobalUnlock(plain);
  GlobalFree(plain);
  return c;
}

// "" when the colours are the picture's rectangle at (left, top), else the
// first mismatch.
std::string mismatches(const Colours &c, const TestPicture &picture, int left, int top) {
  // The bounds come from c, not from the picture. A result that is too small, or empty, therefore
  // gives "" as well, so callers compare width and height on their own where the size matters.
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (c.at(x, y) == picture.colourAt(x + left, y + top)) continue;
      char text[96];
      std::snprintf(text, sizeof text, "(%d,%d) is %06X, picture %06X", x, y, c.at(x, y),
                    picture.colourAt(x + left, y + top));
      return text;
    }
  }
  return "";
}

// Needed where a block must outlive the viewer that owns it, as the viewer's image goes when its
// window closes. The copy belongs to the caller, who frees it or hands it on.
HGLOBAL duplicate(HGLOBAL block) {
  HGLOBAL copy = GlobalAlloc(GHND, GlobalSize(block));
  std::memcpy(GlobalLock(copy), GlobalLock(block), GlobalSize(block));
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

// The picture's rectangle as a picture of its own; the whole for an empty one.
TestPicture cropped(const TestPicture &picture, const SelectionRect &r) {
  // A right edge of 0 stands for no selection all through these tests, since a real selection has
  // at least one column and so ends at 1 or later.
  if (r.right == 0) return picture;
  // Starting from a full copy keeps the palette and the depth; the size and the pixels are then
  // replaced. {6, 3, 30, 27} of a 40x30 picture gives 24x24, its first pixel taken from index 3 *
  // 40 + 6 = 126.
  TestPicture crop = picture;
  crop.width = r.right - r.left;
  crop.height = r.bottom - r.top;
  crop.pixels.clear();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      crop.pixels.push_back(picture.pixels[static_cast<size_t>(y) * picture.width + x]);
  return crop;
}

// The header starts zeroed, so a field that readDibInfo does not fill compares as 0 and not as
// stack rubbish.
BITMAPINFOHEADER headerOf(HGLOBAL block) {
  BITMAPINFOHEADER h{};
  readDibInfo(block, &h);
  return h;
}

std::vector<uint32_t> paletteColours(HPALETTE palette) {
  // Asked with a null buffer, GetPaletteEntries returns the number of entries. That sizes the
  // vector for the second call, which fetches them.
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  // Packed as 0xRRGGBB so that the result compares directly with TestPicture::palette; the flags
  // byte of the entries is dropped.
  std::vector<uint32_t> colours;
  for (const PALETTEENTRY &e : entries)
    colours.push_back(static_cast<uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue);
  return colours;
}

// What another program gets for format, read as the desktop would.
HANDLE readAsOtherProgram(UINT format) {
  // Opened with no window, as a stranger to the viewer. A null result means that the clipboard was
  // held open elsewhere or that it has nothing in this format.
  if (!OpenClipboard(nullptr)) return nullptr;
  // Asking for the data is what makes a format be rendered when its owner promised it without
  // supplying it. The handle remains the clipboard's, so callers read it and must not free it.
  HANDLE data = GetClipboardData(format);
  CloseClipboard();
  return data;
}

// After SetClipboardData takes the handle, it belongs to the clipboard and the caller must not
// delete it. A failed ASSERT_TRUE leaves just this helper; the calling test goes on.
void putOnClipboard(UINT format, HANDLE data) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(format, data);
  CloseClipboard();
}

bool menuItemGreyed(UINT id) {
  // The menu has to be reported as opening before its state is read, since that is when the viewer
  // gets to bring the greying up to date.
  glimra::platform::reportMenuOpening(viewer.mainWindow);
  return (headless::menuState(viewer.mainWindow, id) & MF_GRAYED) != 0;
}

void repaint() {
  // Marks the whole client area without erasing it; UpdateWindow then paints at once, so a
  // comparison on the next line sees the new pixels without running the message loop.
  InvalidateRect(viewer.mainWindow, nullptr, FALSE);
  UpdateWindow(viewer.mainWindow);
}

class Clipboard : public ViewerSession {};

struct RenderCase {
  int bitCount;
  // In picture pixels, right and bottom exclusive; all zeros asks for the whole image.
  SelectionRect selection;
};

// The selections strain the row handling. At 4 bits a left edge of 3 starts in the middle of a
// byte, and 33 pixels at 1 bit need five bytes, padded to eight. {10, 0, 40, 12} ends exactly at
// the right edge of the 40-pixel picture.
const RenderCase kRenderCases[] = {
    {8, {0, 0, 0, 0}},  {8, {5, 4, 25, 20}},   {4, {3, 7, 18, 29}},
    {1, {0, 1, 33, 9}}, {24, {10, 0, 40, 12}}, {24, {0, 0, 0, 0}},
};

TEST_F(Clipboard, OtherProgramsGetTheSelectionOrTheWholeImageInEachFormat) {
  for (const RenderCase &c : kRenderCases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, selection " << c.selection.left << "," << c.selection.top
                                    << "," << c.selection.right << "," << c.selection.bottom);
    const TestPicture picture = patternPicture(40, 30, c.bitCount);
    const std::string file = bmpFile("copy.bmp", picture);
    runViewer(file, {[&] {
                // Set straight in the viewer's state instead of by dragging, so the edges are
                // exact.
                viewer.selection = c.selection;
                // Copy answers 1 when it took the clipboard over and 0 when it could not open it,
                // as the test with a held clipboard shows.
                ASSERT_EQ(SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0), 1);
                // The window has to stay the owner, because requests to render a promised format
                // go to the clipboard's owner.
                EXPECT_EQ(GetClipboardOwner(), viewer.mainWindow);
                const bool whole = c.selection.right == 0;
                const int left = c.selection.left, top = c.selection.top;
                // For {5, 4, 25, 20} this gives 20x16, and for the empty selection 40x30 with left
                // and top both 0.
                const int w = whole ? 40 : c.selection.right - left, h = whole ? 30 : c.selection.bottom - top;

                auto dib = static_cast<HGLOBAL>(readAsOtherProgram(CF_DIB));
                ASSERT_NE(dib, nullptr);
                EXPECT_NE(dib, viewer.imageDib) << "the clipboard gets a copy";
                EXPECT_EQ(headerOf(dib).biBitCount, c.bitCount) << "the image's own depth";
                Colours shown = coloursOf(dib);
                EXPECT_EQ(shown.width, w);
                EXPECT_EQ(shown.height, h);
                EXPECT_EQ(mismatches(shown, picture, left, top), "");

                auto bitmap = static_cast<HBITMAP>(readAsOtherProgram(CF_BITMAP));
                // A CF_BITMAP is a device bitmap, not a packed block, so it is first turned into a
                // DIB that coloursOf can read. That DIB is the test's own and is freed below,
                // while the bitmap stays with the clipboard.
                HGLOBAL fromBitmap = bitmapToDib(bitmap, BI_RGB, 24, nullptr);
                Colours bitmapShows = coloursOf(fromBitmap);
                GlobalFree(fromBitmap);
                EXPECT_EQ(bitmapShows.width, w);
                EXPECT_EQ(mismatches(bitmapShows, picture, left, top), "");

                auto palette = static_cast<HPALETTE>(readAsOtherProgram(CF_PALETTE));
                ASSERT_NE(palette, nullptr);
                EXPECT_NE(palette, viewer.imagePalette);
                // A 24-bit picture has no colour table to compare with, so there the checks above,
                // that a palette exists and is not the viewer's own, have to do.
                if (c.bitCount != 24) {
                  EXPECT_EQ(paletteColours(palette), picture.palette);
                }
                headless::closeWindow(viewer.mainWindow);
              }});
  }
}

TEST_F(Clipboard, RenderingFollowsTheSelectionAsItIsWhenAsked) {
  const TestPicture picture = patternPicture(40, 30, 8);
  runViewer(bmpFile("later.bmp", picture), {[&] {
              // This is the selection at the time of Copy. No fetch below expects 10x10, so a
              // rendering made too early would show up as a wrong size.
              viewer.selection = {0, 0, 10, 10};
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0);
              // Each fetch, the first and every later one, gets the selection
              // of its moment.
              for (SelectionRect chosen : {SelectionRect{12, 6, 32, 21}, SelectionRect{3, 2, 9, 27}}) {
                viewer.selection = chosen;
                // Both ways of asking must agree: opening the clipboard as a program does, and the
                // platform's own call for the desktop. They should get 20x15 for the first
                // selection and 6x25 for the second.
                for (HANDLE (*fetch)(UINT) : {readAsOtherProgram, glimra::platform::clipboardDataForDesktop}) {
                  Colours shown = coloursOf(static_cast<HGLOBAL>(fetch(CF_DIB)));
                  EXPECT_EQ(shown.width, chosen.right - chosen.left);
                  EXPECT_EQ(shown.height, chosen.bottom - chosen.top);
                  EXPECT_EQ(mismatches(shown, picture, chosen.left, chosen.top), "");
                }
              }
              headless::closeWindow(viewer.mainWindow);
            }});
}

TEST_F(Clipboard, PasteInASecondViewerGetsPixelsDepthAndPaletteOfTheFirst) {
  struct Case {
    SelectionRect selection;
    const char *title;
  };
  // The title shows the size that was pasted: 30 - 6 = 24 by 27 - 3 = 24 in the second case, with
  // the depth still 8.
  const Case cases[] = {{{0, 0, 0, 0}, "Glimra (<Clipboard> 40x30x8 RGB)"},
                        {{6, 3, 30, 27}, "Glimra (<Clipboard> 24x24x8 RGB)"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    const TestPicture picture = patternPicture(40, 30, 8);
    runViewer(bmpFile("first.bmp", picture), {[&] {
                viewer.selection = c.selection;
                SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0);
                // The copying viewer ends first: its formats are rendered then.
                headless::closeWindow(viewer.mainWindow);
              }});
    // The second viewer starts with no file, so whatever it shows can have come from the clipboard
    // alone, after its owner has gone.
    runViewer("", {[&] {
                EXPECT_FALSE(menuItemGreyed(IDM_PASTE));
                EXPECT_TRUE(IsClipboardFormatAvailable(CF_PALETTE));
                ASSERT_TRUE(headless::chooseMenuItem(viewer.mainWindow, IDM_PASTE));
                // Lets the messages that the paste left behind run, painting included, before the
                // title and the window's pixels are compared.
                headless::runUntilIdle();
                EXPECT_EQ(headless::title(viewer.mainWindow), c.title);
                EXPECT_EQ(headerOf(viewer.imageDib).biBitCount, 8);
                // A pasted image has one block for both roles: the header that describes it and
                // the rows that are drawn.
                EXPECT_EQ(viewer.imageHeader, viewer.imageDib);
                EXPECT_EQ(paletteColours(viewer.imagePalette), picture.palette);
                EXPECT_NE(viewer.imageDib, readAsOtherProgram(CF_DIB)) << "the clipboard's block is never kept";
                EXPECT_EQ(mismatches(coloursOf(viewer.imageDib), picture, c.selection.left, c.selection.top), "");
                // Compares what is on the screen, not just the block. The pasted selection is a
                // picture of its own now, so it is drawn from its own top left corner.
                EXPECT_EQ(clientMismatches(viewer.mainWindow, cropped(picture, c.selection)), "");
                headless::closeWindow(viewer.mainWindow);
              }});
  }
}

TEST_F(Clipboard, ImageDrawnFromItsFileIsLoadedOnceForTheBitmapAndCopiedFreshForTheDib) {
  const TestPicture picture = patternPicture(40, 30, 4);
  const std::string file = bmpFile("file.bmp", picture);
  runViewer("", {[&] {
              // The option has to be off before openImage, which then leaves the picture in its
              // file and imageDib null. That null is the starting point of the checks below.
              viewer.optMemoryImage = false;
              setFileName(file.c_str());
              ASSERT_TRUE(openImage(viewer.mainWindow));
              ASSERT_EQ(viewer.imageDib, nullptr);
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0);

              auto dib = static_cast<HGLOBAL>(readAsOtherProgram(CF_DIB));
              EXPECT_EQ(viewer.imageDib, nullptr) << "a whole-image DIB leaves imageDib as it was";
              EXPECT_EQ(mismatches(coloursOf(dib), picture, 0, 0), "");

              ASSERT_NE(readAsOtherProgram(CF_BITMAP), nullptr);
              // Remembered so that the second Copy can be shown to use this very block and not a
              // newly loaded one.
              HGLOBAL loaded = viewer.imageDib;
              ASSERT_NE(loaded, nullptr) << "the bitmap loads the image into memory";
              EXPECT_EQ(mismatches(coloursOf(loaded), picture, 0, 0), "");
              // With the file gone, a bitmap can come only from the block already in memory; an
              // attempt to load it again would fail.
              std::remove(file.c_str());
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0);
              EXPECT_NE(readAsOtherProgram(CF_BITMAP), nullptr) << "no second read of the file";
              EXPECT_EQ(viewer.imageDib, loaded);
              headless::closeWindow(viewer.mainWindow);
            }});
}

TEST_F(Clipboard, DeviceBitmapWithoutPaletteIsPastedThroughTheDefaultPalette) {
  const TestPicture picture = patternPicture(20, 10, 24);
  HGLOBAL source = nullptr;
  runViewer(bmpFile("source.bmp", picture), {[&] {
              // The block is copied while the viewer is alive, as its own is released with the
              // window.
              source = duplicate(viewer.imageDib);
              headless::closeWindow(viewer.mainWindow);
            }});
  ASSERT_NE(source, nullptr);
  // Bitmap alone, with no CF_PALETTE beside it. The clipboard takes the new bitmap over, and since
  // that has its own pixels, source can be freed right after.
  putOnClipboard(CF_BITMAP, dibToBitmap(source, nullptr));
  GlobalFree(source);
  HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  runViewer("", {[&] {
              EXPECT_FALSE(menuItemGreyed(IDM_PASTE));
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_PASTE, 0);
              headless::runUntilIdle();
              // With no palette on the clipboard the viewer takes the stock one, which it shares
              // with everybody and does not own.
              EXPECT_EQ(viewer.imagePalette, stock);
              EXPECT_EQ(headless::title(viewer.mainWindow), "Glimra (<Clipboard> 20x10x24 RGB)");
              EXPECT_NE(viewer.imageBitmap, nullptr) << "Memory Image makes the device bitmap";
              EXPECT_EQ(mismatches(coloursOf(viewer.imageDib), picture, 0, 0), "");
              EXPECT_EQ(clientMismatches(viewer.mainWindow, picture), "");
              headless::closeWindow(viewer.mainWindow);
            }});
  // The stock palette has 20 entries. Had the viewer deleted it along with its image, the count
  // asked for here would no longer be 20.
  EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u) << "releasing the image kept the stock palette";
}

TEST_F(Clipboard, PastedPaletteChangesTheColoursAtTheNextPaint) {
  TestPicture picture = patternPicture(40, 30, 8);
  TestPicture recoloured = picture;
  // Inverting guarantees that no entry keeps its colour: 0x000000 becomes 0xFFFFFF and 0x123456
  // becomes 0xEDCBA9. The pixels stay as they are, so the two pictures differ in their palette
  // alone.
  for (uint32_t &c : recoloured.palette) c ^= 0xFFFFFF;
  std::vector<PALETTEENTRY> entries;
  for (uint32_t c : recoloured.palette)
    entries.push_back({static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0});
  // LOGPALETTE already holds one entry, so the buffer has room for one more than needed. It must
  // live until CreatePalette has read it inside the viewer's step.
  std::vector<BYTE> logical(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto *lp = reinterpret_cast<LOGPALETTE *>(logical.data());
  // The version number that Windows requires in a logical palette.
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(entries.size());
  // palPalEntry is declared with a single element; the further entries run on into the rest of the
  // buffer allocated above.
  std::memcpy(lp->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
  const std::string file = bmpFile("indexed.bmp", picture);
  runViewer("", {[&] {
              // Drawn from its file, the picture goes through the palette.
              viewer.optMemoryImage = false;
              setFileName(file.c_str());
              ASSERT_TRUE(openImage(viewer.mainWindow));
              headless::runUntilIdle();
              ASSERT_EQ(clientMismatches(viewer.mainWindow, picture), "");
              // CreatePalette copies the entries into a palette of its own, which the clipboard
              // then takes over.
              putOnClipboard(CF_PALETTE, CreatePalette(lp));
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_PASTE_PALETTE, 0);
              EXPECT_EQ(clientMismatches(viewer.mainWindow, picture), "") << "no repaint by the command";
              // Forces the paint that the command left out. The new palette must show now, though
              // the file has not been opened again.
              repaint();
              EXPECT_EQ(clientMismatches(viewer.mainWindow, recoloured), "");
              headless::closeWindow(viewer.mainWindow);
            }});
}

TEST_F(Clipboard, ClipboardThatCannotBeOpenedLeavesEverythingAsItWas) {
  const TestPicture picture = patternPicture(40, 30, 8);
  HGLOBAL held = nullptr;
  runViewer(bmpFile("kept.bmp", picture), {[&] {
              // Another window keeps the clipboard open, holding a picture.
              HBITMAP other = CreateCompatibleBitmap(nullptr, 5, 5);
              // Kept open until CloseClipboard below, so the viewer's own attempts to open it fail
              // while the commands run.
              ASSERT_TRUE(OpenClipboard(nullptr));
              EmptyClipboard();
              SetClipboardData(CF_BITMAP, other);
              held = viewer.imageDib;
              HPALETTE palette = viewer.imagePalette;
              const std::string title = headless::title(viewer.mainWindow);
              for (UINT id : {IDM_PASTE, IDM_PASTE_PALETTE}) SendMessage(viewer.mainWindow, WM_COMMAND, id, 0);
              EXPECT_EQ(SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0), 0);
              // The clipboard was opened and emptied with no window, so it has no owner. Any other
              // answer would mean that Copy had emptied it and taken it.
              EXPECT_EQ(GetClipboardOwner(), nullptr) << "Copy took nothing over";
              EXPECT_EQ(GetClipboardData(CF_BITMAP), other);
              EXPECT_EQ(viewer.imageDib, held);
              EXPECT_EQ(viewer.imagePalette, palette);
              EXPECT_EQ(headless::title(viewer.mainWindow), title);
              CloseClipboard();
              headless::closeWindow(viewer.mainWindow);
            }});
  // A busy clipboard is passed over in silence, unlike a damaged picture, which brings up a
  // message box.
  EXPECT_TRUE(headless::shownModals().empty());
}

TEST_F(Clipboard, DibWhoseHeaderOverrunsItsBlockIsRefusedAndTheImageKept) {
  const TestPicture picture = patternPicture(40, 30, 8);
  // Too short for the colours; and colours but no rows, the image size left
  // 0 as plain rows may leave it.
  for (DWORD blockSize : {DWORD{64}, DWORD{40 + 256 * 4}}) {
    SCOPED_TRACE(blockSize);
    HGLOBAL bad = GlobalAlloc(GHND, blockSize);
    // Taken by itself the header is well formed. Nothing but the size of the block gives it away,
    // so the check has to compare the two.
    auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(bad));
    *header = {40, 1000, 1000, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    GlobalUnlock(bad);
    putOnClipboard(CF_DIB, bad);
    // Queued before the viewer starts, because the message box is modal and needs its answer ready
    // when Paste brings it up.
    headless::answerMessageBox(IDOK);
    runViewer(bmpFile("stays.bmp", picture), {[&] {
                HGLOBAL held = viewer.imageDib;
                SendMessage(viewer.mainWindow, WM_COMMAND, IDM_PASTE, 0);
                EXPECT_EQ(viewer.imageDib, held);
                EXPECT_TRUE(viewer.imageLoaded);
                headless::closeWindow(viewer.mainWindow);
              }});
  }
  // One message for each block size, gathered over both viewer runs.
  ASSERT_EQ(headless::shownModals().size(), 2u);
  EXPECT_EQ(headless::shownModals()[0].text, "Unable to read image description");
  EXPECT_EQ(headless::shownModals()[1].text, "Unable to read image description");
}

TEST_F(Clipboard, PasteIsGreyedWhileTheClipboardHoldsNoPicture) {
  // The test puts nothing on the clipboard itself, so it relies on starting with one that holds no
  // picture.
  runViewer("", {[&] {
              EXPECT_TRUE(menuItemGreyed(IDM_PASTE));
              headless::closeWindow(viewer.mainWindow);
            }});
}

struct SaveCase {
  const char *name;
  int bitCount;  // of the file
  // Whether the picture is held in memory or drawn from its file; this decides whether the
  // selection counts when saving.
  bool inMemory;
  SelectionRect selection;
  uint32_t compression;  // asked for
  int16_t saveBits;
  bool lossless;  // the colours survive the conversion
};

// With the image in memory the selection {5, 5, 20, 20} is ignored and all 40x30 pixels are saved.
// From the file, {4, 2, 30, 22} gives 26x20. Going from 24 bits to RLE4 leaves 16 colours at most,
// so that case is the one whose pixels are not compared.
const SaveCase kSaveCases[] = {
    {"own format in memory: whole image", 8, true, {5, 5, 20, 20}, BI_RGB, 8, true},
    {"8 to 24 bits in memory", 8, true, {5, 5, 20, 20}, BI_RGB, 24, true},
    {"8 bits to RLE8", 8, true, {0, 0, 0, 0}, BI_RLE8, 8, true},
    {"4 bits to RLE4", 4, true, {0, 0, 0, 0}, BI_RLE4, 4, true},
    {"24 bits to RLE4", 24, true, {0, 0, 0, 0}, BI_RLE4, 4, false},
    {"own format from the file: the selection", 8, false, {4, 2, 30, 22}, BI_RGB, 8, true},
    {"own format from the file, no selection", 8, false, {0, 0, 0, 0}, BI_RGB, 8, true},
    {"RLE8 from the file: the selection", 8, false, {4, 2, 30, 22}, BI_RLE8, 8, true},
};

TEST_F(Clipboard, SaveBlockHoldsTheImageInTheChosenFormat) {
  for (const SaveCase &c : kSaveCases) {
    SCOPED_TRACE(c.name);
    const TestPicture picture = patternPicture(40, 30, c.bitCount);
    const std::string file = bmpFile("save.bmp", picture);
    runViewer("", {[&] {
                viewer.optMemoryImage = c.inMemory;
                setFileName(file.c_str());
                ASSERT_TRUE(openImage(viewer.mainWindow));
                HGLOBAL before = viewer.imageDib;
                viewer.selection = c.selection;
                HGLOBAL saved = prepareSaveDib(c.compression, c.saveBits);
                ASSERT_NE(saved, nullptr);
                // The block returned is the viewer's current image, so it stays the viewer's and
                // the test does not free it.
                EXPECT_EQ(saved, viewer.imageDib);
                const BITMAPINFOHEADER h = headerOf(saved);
                EXPECT_EQ(h.biCompression, c.compression);
                EXPECT_EQ(h.biBitCount, c.saveBits);
                // Selection and file together: the selection is cut out while reading from the
                // file, whereas a block already in memory is taken whole.
                const bool onlySelection = !c.inMemory && c.selection.right != 0;
                const int left = onlySelection ? c.selection.left : 0, top = onlySelection ? c.selection.top : 0;
                EXPECT_EQ(h.biWidth, onlySelection ? c.selection.right - left : 40);
                EXPECT_EQ(h.biHeight, onlySelection ? c.selection.bottom - top : 30);
                if (c.lossless) {
                  EXPECT_EQ(mismatches(coloursOf(saved), picture, left, top), "");
                }
                // Meets the first case alone: same depth, no compression and already in memory.
                // The very same block has to come back, not an equal copy.
                if (c.bitCount == c.saveBits && c.compression == BI_RGB && c.inMemory) {
                  EXPECT_EQ(saved, before) << "nothing to convert";
                }
                // What describes the image follows what it now holds.
                const BITMAPINFOHEADER described = headerOf(viewer.imageHeader);
                EXPECT_EQ(described.biBitCount, c.saveBits);
                EXPECT_EQ(described.biCompression, c.compression);
                EXPECT_EQ(described.biWidth, h.biWidth);
                headless::closeWindow(viewer.mainWindow);
              }});
  }
}

TEST_F(Clipboard, SaveBlockIsNoneWithoutAnImage) {
  runViewer("", {[&] {
              // Neither a file nor a paste has given this viewer an image, so there is no block to
              // hand out and the answer is null.
              EXPECT_EQ(prepareSaveDib(BI_RGB, 8), nullptr);
              headless::closeWindow(viewer.mainWindow);
            }});
}

}  // namespace
}  // namespace viewer_test

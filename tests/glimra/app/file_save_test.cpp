// File > Save through the dialog: the file holds what the format panel says
// (read back by Pillow), the selection rule, and a save that fails keeps
// the file it was to replace.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "glimra/app/command_ids.h"
#include "glimra/app/file_dialog.h"
#include "glimra/app/open_image.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;
namespace fs = std::filesystem;

const std::string kPillowRgb = std::string(PROJECT_SOURCE_DIR) + "/tests/glimra/platform/data/pillow_rgb.py";

// A file that is missing or can't be opened gives an empty vector, not an error, so callers see it
// as a failed content check.
std::vector<uint8_t> bytesOf(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The picture Pillow reads from the file: width, height, then 0xRRGGBB per
// pixel, rows top first; empty when Pillow cannot read it.
std::vector<uint32_t> pillowPixels(const std::string &file) {
  // The process id in the folder's name keeps test processes that run at the same time from
  // reading each other's 0.rgb.
  fs::path folder = fs::temp_directory_path() / ("glimra-pillow-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::string command = "/usr/bin/python3 '" + kPillowRgb + "' '" + folder.string() + "' '" + file + "' 2>/dev/null";
  std::vector<uint32_t> out;
  if (std::system(command.c_str()) == 0) {
    std::vector<uint8_t> raw = bytesOf((folder / "0.rgb").string());
    if (raw.size() >= 8) {
      // Width and height are four bytes each, lowest byte first: 13, 0, 0, 0 gives 13. The top
      // byte is made unsigned before its shift by 24, since as an int it could run into the sign
      // bit.
      out.push_back(raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24);
      out.push_back(raw[4] | raw[5] << 8 | raw[6] << 16 | static_cast<uint32_t>(raw[7]) << 24);
      // The bound i + 2 drops an incomplete pixel at the end, so a cut result comes out too short
      // and fails the comparison instead of being read past its end.
      for (size_t i = 8; i + 2 < raw.size(); i += 3) {
        out.push_back(static_cast<uint32_t>(raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]));
      }
    }
  }
  fs::remove_all(folder);
  return out;
}

// Builds the same layout as pillowPixels, size first and then rows from the top, so comparing two
// vectors checks size and colours together. The rectangle must lie inside the picture, and its
// right and bottom edges are left out.
std::vector<uint32_t> expectedPixels(const TestPicture &p, int left, int top, int width, int height) {
  std::vector<uint32_t> out{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) out.push_back(p.colourAt(x, y));
  }
  return out;
}

// What the file's own header says.
struct Written {
  std::string kind;  // "BMP" or "GIF"
  int bitCount;
  int compression;
  bool interlaced;
};

// For a BMP it takes the low bytes of the bit count (offset 28) and the compression (offset 30),
// enough for the small values used here. Other signatures, GIF89a among them, give "?", which
// fails the kind check.
Written describe(const std::vector<uint8_t> &b) {
  if (b.size() > 34 && b[0] == 'B' && b[1] == 'M') return {"BMP", b[28], b[30], false};
  if (b.size() > 13 && std::string(b.begin(), b.begin() + 6) == "GIF87a") {
    // The low three bits n of byte 10 mean 2^(n+1) colours of three bytes. With n = 7 that is 3 <<
    // 8 = 768 bytes, so the image descriptor is expected at 13 + 768 = 781. Its last byte, nine
    // further on, holds the interlace flag 0x40. An extension block between the colours and the
    // descriptor would break this sum.
    size_t colours = (b[10] & 0x80) != 0 ? size_t{3} << ((b[10] & 7) + 1) : 0;
    size_t descriptor = 13 + colours;
    bool interlaced = b.size() > descriptor + 9 && (b[descriptor + 9] & 0x40) != 0;
    return {"GIF", (b[10] & 7) + 1, 0, interlaced};
  }
  return {"?", 0, 0, false};
}

// Typed text replaces what is selected in the name field, so callers select the whole field first.
// Enter then presses the dialog's default button.
void typeAndEnter(const std::string &text) {
  headless::typeText(text.c_str());
  headless::pressKey(VK_RETURN);
}

class FileSave : public ViewerSession {
 protected:
  // Answers the save dialog: shows the panel, marks storage, then depth
  // (0: as it is) and interlace, and types the name.
  void answerSave(uint16_t storage, uint16_t depth, bool interlace, const std::string &name) {
    // The panel's buttons show once Format>> was handled.
    headless::answerModal([](HWND d) { headless::clickButton(d, IDC_FORMAT_PANEL); });
    // Each answerModal call queues one step, and the steps are used in the order queued. They must
    // be queued before the save command is sent, because that SendMessage returns only after the
    // dialog has closed.
    headless::answerModal([storage](HWND d) { headless::clickButton(d, kFormatControlBase + storage); });
    headless::answerModal([depth, interlace](HWND d) {
      if (depth != 0) headless::clickButton(d, kFormatControlBase + depth);
      if (interlace) headless::clickButton(d, kFormatControlBase + kFormatInterlace);
      // The click puts the keyboard focus in the name field, where the next step types.
      headless::clickControl(d, IDC_FILE_NAME, 2, 2);
    });
    headless::answerModal([name](HWND d) {
      // Selects the whole proposed name, so that the typed one replaces it and isn't inserted into
      // it.
      SendDlgItemMessage(d, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
      typeAndEnter(name);
    });
  }

  // Keeps only message boxes, in the order they were shown, and leaves out the save dialog itself.
  // Questions such as "Overwrite Existing File" are message boxes too and so are in the list.
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto &shown : headless::shownModals()) {
      if (shown.messageBox) out.push_back(shown.text);
    }
    return out;
  }
};

TEST_F(FileSave, WritesWhatThePanelSays) {
  struct Case {
    const char *name;
    int sourceBits;
    uint16_t storage;
    uint16_t depth;
    bool interlace;
    Written written;
  };
  // The expected compression is 0 for plain rows, 1 for RLE8 and 2 for RLE4; describe reports 0
  // for every GIF. Where the depth is 0, no depth button is clicked and the source's own depth is
  // expected in the file.
  const Case cases[] = {
      {"p1.bmp", 1, kFormatRgb, kFormat1Bpp, false, {"BMP", 1, 0, false}},
      {"p4.bmp", 4, kFormatRgb, kFormat4Bpp, false, {"BMP", 4, 0, false}},
      {"p8.bmp", 8, kFormatRgb, kFormat8Bpp, false, {"BMP", 8, 0, false}},
      {"p24.bmp", 8, kFormatRgb, kFormat24Bpp, false, {"BMP", 24, 0, false}},
      {"r4.rle", 4, kFormatRle4, 0, false, {"BMP", 4, 2, false}},
      {"r8.rle", 8, kFormatRle8, 0, false, {"BMP", 8, 1, false}},
      {"plain.gif", 8, kFormatGif, 0, false, {"GIF", 8, 0, false}},
      {"laced.gif", 4, kFormatGif, kFormat4Bpp, true, {"GIF", 4, 0, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // At width 13 the rows need padding at each BMP depth used: 13 bytes become 16 at 8 bits, and
    // 39 become 40 at 24 bits. Seven rows put at least one row in each of the four GIF interlace
    // passes: 0, then 4, then 2 and 6, then 1, 3 and 5.
    TestPicture picture = patternPicture(13, 7, c.sourceBits);
    std::string source = bmpFile(std::string("source") + std::to_string(c.sourceBits) + ".bmp", picture);
    answerSave(c.storage, c.depth, c.interlace, path(c.name));
    int16_t answer = -1;
    std::string title;
    runViewer(source, {[&] {
                answer = static_cast<int16_t>(SendMessage(viewer.mainWindow, WM_COMMAND, IDM_SAVE, 0));
                // The title is read before the window is closed, since the checks run after the
                // viewer has ended.
                title = headless::title(viewer.mainWindow);
                headless::closeWindow(viewer.mainWindow);
              }});
    EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);
    EXPECT_STREQ(viewer.fileName, path(c.name).c_str());
    // The title names the file now shown.
    EXPECT_EQ(title.rfind(std::string("Glimra (") + c.name + " ", 0), 0u) << title;
    Written w = describe(bytesOf(path(c.name)));
    EXPECT_EQ(w.kind, c.written.kind);
    EXPECT_EQ(w.bitCount, c.written.bitCount);
    EXPECT_EQ(w.compression, c.written.compression);
    EXPECT_EQ(w.interlaced, c.written.interlaced);
    // No case saves at fewer bits than its source has, so every colour must come back exactly.
    EXPECT_EQ(pillowPixels(path(c.name)), expectedPixels(picture, 0, 0, picture.width, picture.height));
  }
}

TEST_F(FileSave, SelectionAloneIsWrittenOnlyWhenTheImageIsDrawnFromItsFile) {
  TestPicture picture = patternPicture(12, 9, 8);
  std::string source = bmpFile("source.bmp", picture);
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "image in memory" : "drawn from its file");
    std::string name = path(inMemory ? "whole.bmp" : "part.bmp");
    answerSave(kFormatRgb, 0, false, name);
    // The viewer starts without a file because optMemoryImage has to be set before openImage
    // decides whether to load the pixels or leave them in the file.
    runViewer("", {[&] {
                viewer.optMemoryImage = inMemory;
                std::snprintf(viewer.fileName, sizeof viewer.fileName, "%s", source.c_str());
                ASSERT_TRUE(openImage(viewer.mainWindow));
                // The selection is left, top, right, bottom, with right and bottom outside it: {2,
                // 3, 6, 5} is 6 - 2 = 4 wide and 5 - 3 = 2 high, the 4 x 2 part expected from (2,
                // 3).
                viewer.selection = {2, 3, 6, 5};
                SendMessage(viewer.mainWindow, WM_COMMAND, IDM_SAVE, 0);
                headless::closeWindow(viewer.mainWindow);
              }});
    std::vector<uint32_t> expected =
        inMemory ? expectedPixels(picture, 0, 0, 12, 9) : expectedPixels(picture, 2, 3, 4, 2);
    EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);
    EXPECT_EQ(pillowPixels(name), expected);
  }
}

TEST_F(FileSave, FailedWriteKeepsTheOldFileAndWarns) {
  TestPicture picture = patternPicture(40, 30, 8);
  std::string source = bmpFile("source.bmp", picture);
  for (auto [storage, warning, name] : {std::tuple{kFormatRgb, "Unable to save the specified file", "kept.bmp"},
                                        std::tuple{kFormatGif, "Unable to save GIF File", "kept.gif"}}) {
    SCOPED_TRACE(warning);
    const std::string target = path(name);
    // The stream is a temporary, so the old content is flushed and closed at the end of this
    // statement, before the save begins.
    std::ofstream(target) << "the old picture";
    answerSave(storage, 0, false, target);
    headless::answerModal([](HWND box) { headless::clickButton(box, IDOK); });  // "Overwrite Existing File"
    headless::answerModal([](HWND box) { headless::clickButton(box, IDOK); });  // the warning
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write return an error, as a full disk would.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    std::string title;
    runViewer(source, {[&] {
                rlimit small = before;
                // Neither format fits in 600 bytes: the BMP has 40 x 30 = 1200 bytes of pixels,
                // and the GIF's header and 256 colours alone take 781. Only the soft limit is
                // lowered, so that it can be raised again without special rights.
                small.rlim_cur = 600;  // the disk is full after the first few hundred bytes
                setrlimit(RLIMIT_FSIZE, &small);
                SendMessage(viewer.mainWindow, WM_COMMAND, IDM_SAVE, 0);
                // The limit holds for the whole process, so it is put back before anything else
                // writes a file.
                setrlimit(RLIMIT_FSIZE, &before);
                title = headless::title(viewer.mainWindow);
                headless::closeWindow(viewer.mainWindow);
              }});
    std::signal(SIGXFSZ, previous);
    std::vector<std::string> shown = warnings();
    ASSERT_FALSE(shown.empty());
    // The overwrite question comes earlier in the list, so the last box is the one that tells of
    // the failure.
    EXPECT_EQ(shown.back(), warning);
    std::vector<uint8_t> kept = bytesOf(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old picture");
    // Nothing was saved: the picture is still the source's, under its name.
    EXPECT_STREQ(viewer.fileName, source.c_str());
    EXPECT_EQ(title.rfind("Glimra (source.bmp ", 0), 0u) << title;
  }
  // After both failed saves, no file whose name begins with .glimra-save- may remain in the test's
  // folder.
  int leftOver = 0;
  for (const auto &entry : fs::directory_iterator(path(""))) {
    leftOver += entry.path().filename().string().rfind(".glimra-save-", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(leftOver, 0);
}

TEST_F(FileSave, TargetThatLeadsToNoRegularFileIsRefusedInTheDialog) {
  TestPicture picture = patternPicture(8, 5, 8);
  std::string source = bmpFile("source.bmp", picture);
  const std::string real = bmpFile("real.bmp", patternPicture(3, 3, 8));
  // The device exists and can be written to, so only a check of what the link leads to can refuse
  // it.
  fs::create_symlink("/dev/null", path("devlink.bmp"));
  fs::create_symlink(real, path("link.bmp"));
  // The refused name keeps the dialog open for another: a link to a
  // regular file is saved through, after the question.
  answerSave(kFormatRgb, 0, false, path("devlink.bmp"));
  headless::answerModal([](HWND box) { headless::clickButton(box, IDOK); });  // the refusal
  headless::answerModal([&](HWND d) {
    SendDlgItemMessage(d, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
    typeAndEnter(path("link.bmp"));
  });
  headless::answerModal([](HWND box) { headless::clickButton(box, IDOK); });  // "Overwrite Existing File"
  runViewer(source, {[&] {
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_SAVE, 0);
              headless::closeWindow(viewer.mainWindow);
            }});
  // The exact list also shows that the refused name brought no overwrite question, and that the
  // second name brought nothing else.
  const std::vector<std::string> expected = {"Can't save over '" + path("devlink.bmp") + "': not a regular file",
                                             "Overwrite Existing File"};
  EXPECT_EQ(warnings(), expected);
  // The link must still be a link: the save replaces the content of the file it leads to, not the
  // link. That file was 3 x 3 and now holds the 8 x 5 picture, and the viewer goes on under its
  // resolved name.
  EXPECT_TRUE(fs::is_symlink(path("link.bmp")));
  EXPECT_EQ(pillowPixels(real), expectedPixels(picture, 0, 0, 8, 5));
  EXPECT_STREQ(viewer.fileName, real.c_str());
}

TEST_F(FileSave, GifPictureIsProposedAsAnRgbBmpBesideIt) {
  const std::string gif = path("typed.gif");
  // A copy is used because the save writes beside the picture it opened, which would otherwise be
  // the samples folder.
  fs::copy_file(std::string(PROJECT_SOURCE_DIR) + "/samples/glimra/sample.gif", gif);
  uint16_t marked = 0;
  headless::answerModal([&](HWND d) {
    // Collects the marked buttons before anything is clicked, so it sees the dialog's own
    // proposal. GIF and 24 bits are asked for too, to show that they are not marked.
    for (uint16_t bit : {kFormatRgb, kFormatGif, kFormat8Bpp, kFormat24Bpp}) {
      if (IsDlgButtonChecked(d, kFormatControlBase + bit) != 0) marked |= bit;
    }
    // Enter without typing accepts the proposed name, so finding typed.bmp afterwards proves the
    // name as well as the format.
    headless::pressKey(VK_RETURN);
  });
  runViewer(gif, {[&] {
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_SAVE, 0);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(marked, kFormatRgb | kFormat8Bpp);
  Written w = describe(bytesOf(path("typed.bmp")));
  EXPECT_EQ(w.kind, "BMP");
  EXPECT_EQ(w.bitCount, 8);
  EXPECT_EQ(describe(bytesOf(gif)).kind, "GIF");
}

TEST_F(FileSave, PastedPictureIsProposedUnderAFileNameAndTitledByIt) {
  TestPicture picture = patternPicture(10, 6, 8);
  std::string proposed;
  headless::answerModal([&](HWND d) {
    // The proposal has to be read before the typing below replaces it.
    char field[kFileNameSize] = {};
    GetDlgItemText(d, IDC_FILE_NAME, field, sizeof field);
    proposed = field;
    SendDlgItemMessage(d, IDC_FILE_NAME, EM_SETSEL, 0, MAKELPARAM(0, 32767));
    // The folder is put in front so that the file lands in the test's folder. No extension is
    // typed, so the .bmp in the final title is added by the save.
    typeAndEnter(path(proposed));
  });
  std::string title;
  runViewer(bmpFile("copied.bmp", picture), {[&] {
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_COPY, 0);
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_PASTE, 0);
              ASSERT_EQ(headless::title(viewer.mainWindow), "Glimra (<Clipboard> 10x6x8 RGB)");
              SendMessage(viewer.mainWindow, WM_COMMAND, IDM_SAVE, 0);
              title = headless::title(viewer.mainWindow);
              headless::closeWindow(viewer.mainWindow);
            }});
  EXPECT_EQ(proposed, "clipboard");
  EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);
  EXPECT_EQ(title, "Glimra (clipboard.bmp 10x6x8 RGB)");
  EXPECT_EQ(pillowPixels(path("clipboard.bmp")), expectedPixels(picture, 0, 0, 10, 6));
}

}  // namespace
}  // namespace viewer_test

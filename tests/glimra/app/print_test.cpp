// Printing the image or the selection through the headless printer: the page
// geometry, the picture on the page, the escapes in order, the cancel box and
// the cases in which nothing is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "glimra/app/command_ids.h"
#include "glimra/app/current_image.h"
#include "glimra/app/open_image.h"
#include "glimra/app/print_job.h"
#include "glimra/app/printer_entry.h"
#include "glimra/app/viewer_state.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/headless/headless.h"
#include "support/viewer_session.h"

namespace viewer_test {
namespace {

namespace headless = glimra::headless;

// Tests name a printer in the "windows"/"device" profile entry, run the viewer on a generated
// picture and send it a print command, mostly through printOnce. The headless printer records what
// arrives: the escapes with their results, the documents with their pages, and the dialogs and
// message boxes shown. These records grow with each print within a test, so tests that print in a
// loop note the sizes first and look only at what was added. Code passed to whilePrinting looks at
// the windows during a job, while the fields set by printOnce tell how they stood after it.
constexpr uint32_t kWhite = 0xFFFFFF;

// The two fields hold what printOnce saw last, so a test that prints in a loop has to check them
// before its next print.
class Printing : public ViewerSession {
 protected:
  void useDevice(const char *entry) { ASSERT_TRUE(WriteProfileString("windows", "device", entry)); }

  // Runs the viewer on file, prints once (with before run first) and closes.
  void printOnce(const std::string &file, const std::function<void()> &before = nullptr) {
    // The before step runs inside the viewer, once the main window exists, so it can change the
    // selection or read the title just ahead of the print command.
    runViewer(file, {[&] {
                if (before) before();
                command(viewer.mainWindow, IDM_PRINT);
                // Both values are taken before the window is closed; afterwards there would be no
                // main window left to ask about.
                mainEnabledAfter = IsWindowEnabled(viewer.mainWindow) != FALSE;
                dialogsAfter = windowsOfClass("#DIALOG").size();
                headless::closeWindow(viewer.mainWindow);
              }});
  }

  bool mainEnabledAfter = false;
  size_t dialogsAfter = 0;
};

std::vector<int> escapesSent() { return headless::printerEscapes(); }

// The texts of the message boxes shown so far.
std::vector<std::string> warningsShown() {
  std::vector<std::string> texts;
  // The record of modals also holds ones that are not message boxes, so those are left out.
  for (const headless::ShownModal &m : headless::shownModals())
    if (m.messageBox) texts.push_back(m.text);
  return texts;
}

// Every pixel of the area as the page shows it at the centre of the block
// that the area's pixel (i, j) was scaled to; "" when each matches.
std::string blockMismatches(const glimra::platform::Surface &page, const TestPicture &picture, int left, int top,
                            int width, int height, RECT target) {
  // The target is the full scaled area, even where it runs off the page, because the scale is
  // worked out from its width and height.
  const int dw = target.right - target.left, dh = target.bottom - target.top;
  std::string out;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      // The odd factor 2i + 1 over twice the width picks the middle of a block, away from edges
      // where rounding could show a neighbour. With 100 pixels over 150 to 2250, pixel 0 is read
      // at 150 + 2100 / 200 = 160 and pixel 99 at 150 + 199 * 2100 / 200 = 2239.
      const int x = target.left + (2 * i + 1) * dw / (2 * width);
      const int y = target.top + (2 * j + 1) * dh / (2 * height);
      // Rows whose centre falls below the page have nothing to compare and are not counted as
      // mismatches.
      if (y >= page.height) continue;
      const uint32_t want = picture.colourAt(left + i, top + j);
      // The top byte of the page's pixel is masked off before comparing. The list stops growing at
      // about 200 characters, which keeps a wholly wrong page from flooding the failure message.
      if ((page.at(x, y) & 0xFFFFFF) != want && out.size() < 200)
        out += "(" + std::to_string(i) + "," + std::to_string(j) + ") ";
    }
  }
  return out;
}

TEST_F(Printing, TheSelectionFillsTheWidthLessAnInchHalfAnInchInAndAnInchDown) {
  struct Case {
    int pageWidth;
    bool inMemory;
    RECT target;
  };
  // At 300 dots an inch a 2400-wide page leaves 2400 - 300 = 2100 for the picture, from 150 to
  // 2250. The selection is 100 x 50, so its height is 2100 * 50 / 100 = 1050, from 300 to 1350. On
  // 2550 dots the same sums give 2250 x 1125.
  const Case cases[] = {
      {2400, true, {150, 300, 2250, 1350}},
      {2550, true, {150, 300, 2400, 1425}},
      {2550, false, {150, 300, 2400, 1425}},
  };
  const TestPicture picture = patternPicture(200, 150, 24);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageWidth << (c.inMemory ? " from memory" : " from the file"));
    const std::string file = bmpFile("sel.bmp", picture);
    useDevice("Office,pdf,out.pdf");
    headless::setPrinterPage({c.pageWidth, 3300, 300, 300});
    const size_t before = headless::printedDocuments().size();
    printOnce(file, [&] {
      // Reopening after this command leaves no decoded block, so the print has to get its pixels
      // from the file. The result on paper must be the same as from memory.
      if (!c.inMemory) {
        command(viewer.mainWindow, IDM_MEMORY_IMAGE);
        ASSERT_TRUE(openImage(viewer.mainWindow));
        ASSERT_EQ(viewer.imageDib, nullptr);
      }
      // Right and bottom are exclusive: 130 - 30 = 100 columns and 90 - 40 = 50 rows, the sizes
      // given to blockMismatches below.
      viewer.selection = {30, 40, 130, 90};
    });
    ASSERT_EQ(headless::printedDocuments().size(), before + 1);
    const headless::PrintedDocument &doc = headless::printedDocuments().back();
    ASSERT_TRUE(doc.printed);
    ASSERT_EQ(doc.pages.size(), 1u);
    const RECT inked = doc.inked[0];
    EXPECT_EQ(inked.left, c.target.left);
    EXPECT_EQ(inked.top, c.target.top);
    EXPECT_EQ(inked.right, c.target.right);
    EXPECT_EQ(inked.bottom, c.target.bottom);
    EXPECT_EQ(blockMismatches(doc.pages[0], picture, 30, 40, 100, 50, c.target), "");
  }
}

TEST_F(Printing, APictureTallerThanThePageIsCutAtItsBottom) {
  const TestPicture picture = patternPicture(100, 200, 24);
  useDevice("Office,pdf,out.pdf");
  printOnce(bmpFile("tall.bmp", picture));
  ASSERT_EQ(headless::printedDocuments().size(), 1u);
  const headless::PrintedDocument &doc = headless::printedDocuments()[0];
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.inked[0].bottom, 3300);
  // 2250 wide gives 4500 high: the page's last row shows image row 133.
  EXPECT_EQ(doc.pages[0].at(160, 3299) & 0xFFFFFF, picture.colourAt(0, 133));
  // The target keeps its full height, to 300 + 4500 = 4800, so that the scale is right. Row 132
  // has its centre at 3281 and is the last one compared; that of row 133 is at 3303, off the page,
  // which is why the page's last line is checked on its own above.
  EXPECT_EQ(blockMismatches(doc.pages[0], picture, 0, 0, 100, 200, {150, 300, 2400, 4800}), "");
}

TEST_F(Printing, ANormalRunSendsTheEscapesInOrderUnderTheTitle) {
  useDevice("Office,pdf,out.pdf");
  std::string caption;
  std::vector<std::string> texts;
  bool mainEnabledWhilePrinting = true;
  UINT closeState = 0;
  headless::whilePrinting([&] {
    mainEnabledWhilePrinting = IsWindowEnabled(viewer.mainWindow) != FALSE;
    std::vector<HWND> boxes = windowsOfClass("#DIALOG");
    // Without exactly one box the caption and texts stay empty, and the expectations after the run
    // fail instead of the callback reading a box that is not there.
    if (boxes.size() != 1) return;
    caption = headless::title(boxes[0]);
    for (HWND child : glimra::platform::childWindows(boxes[0])) texts.push_back(headless::title(child));
    // The state is read from the box's own system menu. A greyed Close leaves the button and its
    // keys as the ways to cancel.
    closeState = GetMenuState(GetSystemMenu(boxes[0], FALSE), SC_CLOSE, MF_BYCOMMAND);
  });
  std::string title;
  printOnce(bmpFile("a-rather-long-file-name-for-a-title.bmp", patternPicture(40, 30, 8)),
            [&] { title = headless::title(viewer.mainWindow); });

  EXPECT_EQ(escapesSent(), (std::vector<int>{SET_BOUNDS, SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC}));
  // Escape answers a positive number on success, so none of the five steps was refused.
  for (int result : headless::printerEscapeResults()) EXPECT_GT(result, 0);
  ASSERT_EQ(headless::printedDocuments().size(), 1u);
  // Only a title longer than 39 characters can show the cut. Here the document name and the
  // caption should both read "Glimra (a-rather-long-file-name-for-a-t".
  ASSERT_GT(title.size(), 39u);
  EXPECT_EQ(headless::printedDocuments()[0].name, title.substr(0, 39));
  EXPECT_EQ(caption, title.substr(0, 39));
  EXPECT_EQ(texts, (std::vector<std::string>{"Cancel Printing", "Cancel"}));
  EXPECT_TRUE(closeState & MF_GRAYED);
  EXPECT_FALSE(mainEnabledWhilePrinting);
  EXPECT_TRUE(mainEnabledAfter);
  EXPECT_EQ(dialogsAfter, 0u);
}

// The Cancel button, Enter or Escape: the box's focus is on its button.
TEST_F(Printing, CancelWhileTheDriverWorksAbandonsTheJobAndFreesTheWindowAtOnce) {
  struct Case {
    const char *name;
    std::function<void(HWND box)> cancel;
  };
  const Case cases[] = {
      {"Cancel clicked", [](HWND box) { headless::clickButton(box, IDCANCEL); }},
      {"Enter", [](HWND) { headless::pressKey(VK_RETURN); }},
      {"Escape", [](HWND) { headless::pressKey(VK_ESCAPE); }},
  };
  useDevice("Office,pdf,out.pdf");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const size_t escapesBefore = escapesSent().size();
    const size_t documentsBefore = headless::printedDocuments().size();
    // The starting values are the opposite of what is expected below, so a callback that never ran
    // makes the test fail.
    BOOL goOn = TRUE;
    bool enabledAtOnce = false;
    size_t boxesAtOnce = 1;
    headless::whilePrinting([&] {
      std::vector<HWND> boxes = windowsOfClass("#DIALOG");
      ASSERT_EQ(boxes.size(), 1u);
      c.cancel(boxes[0]);
      // What the driver does next: ask whether to go on.
      goOn = ABORTPROC(nullptr, 0);
      // Read while the driver is still at work: the main window must be usable and the box gone as
      // soon as the abort procedure has answered, not only when the job is over.
      enabledAtOnce = IsWindowEnabled(viewer.mainWindow) != FALSE;
      boxesAtOnce = windowsOfClass("#DIALOG").size();
    });
    printOnce(bmpFile("a.bmp", patternPicture(40, 30, 8)));

    EXPECT_FALSE(goOn);
    EXPECT_TRUE(enabledAtOnce);
    EXPECT_EQ(boxesAtOnce, 0u);
    const std::vector<int> all = escapesSent();
    const std::vector<int> escapes(all.begin() + static_cast<long>(escapesBefore), all.end());
    // After the cancelled page the program still sends ENDDOC and then ABORTDOC, which is the one
    // that a normal run does not have.
    EXPECT_EQ(escapes, (std::vector<int>{SET_BOUNDS, SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC, ABORTDOC}));
    // Offset 3 in this run's escapes is NEWFRAME, which reports that the application aborted the
    // job.
    EXPECT_EQ(headless::printerEscapeResults()[escapesBefore + 3], SP_APPABORT);
    ASSERT_EQ(headless::printedDocuments().size(), documentsBefore + 1);
    EXPECT_TRUE(headless::printedDocuments().back().abandoned);
    EXPECT_TRUE(headless::printedDocuments().back().pages.empty());
    EXPECT_TRUE(mainEnabledAfter);
    EXPECT_EQ(dialogsAfter, 0u);
  }
}

TEST_F(Printing, ARefusedDocumentStillGetsItsPageButNoEndAndSaysWhy) {
  struct Case {
    const char *entry;
    const char *warning;
  };
  // The wording depends on where the output goes: a pdf entry has a file as its port and the
  // warning names that file, while the cups entry names the printer.
  const Case cases[] = {
      {"Office,pdf,/no/such/folder/out.pdf", "Unable to write the file '/no/such/folder/out.pdf'"},
      {"Office,cups,CUPS:", "Unable to send the document to 'Office'"},
  };
  headless::setPrintersRefuseDocuments(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    const size_t escapesBefore = escapesSent().size();
    const size_t warningsBefore = warningsShown().size();
    useDevice(c.entry);
    printOnce(bmpFile("a.bmp", patternPicture(40, 30, 8)));
    const std::vector<int> all = escapesSent();
    // STARTDOC fails here, yet NEWFRAME follows it; neither ENDDOC nor ABORTDOC is sent.
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(escapesBefore), all.end()),
              (std::vector<int>{SET_BOUNDS, SETABORTPROC, STARTDOC, NEWFRAME}));
    EXPECT_TRUE(headless::printedDocuments().empty());
    EXPECT_TRUE(mainEnabledAfter);
    EXPECT_EQ(dialogsAfter, 0u);
    const std::vector<std::string> warnings = warningsShown();
    ASSERT_EQ(warnings.size(), warningsBefore + 1);
    EXPECT_EQ(warnings.back(), c.warning);
  }
}

// Without an image nothing happens; a printer that cannot be had says why.
TEST_F(Printing, APrinterThatCannotBeHadSaysWhy) {
  struct Case {
    const char *entry;  // null: none
    bool printerExists;
    bool withImage;
    const char *warning;  // null: none
  };
  // The first four rows each lack one thing: the entry, its port, both driver and port, or the
  // printer itself. The last has a good entry and an existing printer but no picture, so its
  // silence comes from the missing image alone.
  const Case cases[] = {
      {nullptr, true, true, "No printer is set up"},
      {"Office,pdf", true, true, "The printer entry 'Office,pdf' lacks a driver or a port"},
      {"Office", true, true, "The printer entry 'Office' lacks a driver or a port"},
      {"Office,cups,CUPS:", false, true, "Unknown printer 'Office'"},
      {"Office,pdf,out.pdf", true, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "(no entry)");
    const size_t warningsBefore = warningsShown().size();
    // A null string removes the setting, which is how the case without an entry is made. useDevice
    // is not used because it takes an entry to write.
    WriteProfileString("windows", "device", c.entry);
    headless::setPrintersAvailable(c.printerExists);
    printOnce(c.withImage ? bmpFile("a.bmp", patternPicture(40, 30, 8)) : "");
    EXPECT_TRUE(escapesSent().empty());
    EXPECT_TRUE(headless::printedDocuments().empty());
    EXPECT_TRUE(mainEnabledAfter);
    const std::vector<std::string> warnings = warningsShown();
    if (c.warning) {
      ASSERT_EQ(warnings.size(), warningsBefore + 1);
      EXPECT_EQ(warnings.back(), c.warning);
    } else {
      EXPECT_EQ(warnings.size(), warningsBefore);
    }
  }
}

TEST_F(Printing, NoCancelBoxMeansNoJob) {
  headless::setPrinterPage({2550, 3300, 300, 300});
  // CreateDC takes the driver before the device, the reverse of their order in a profile entry
  // such as "Office,pdf,out.pdf".
  HDC dc = CreateDC("pdf", "Office", "out.pdf", nullptr);
  ASSERT_NE(dc, nullptr);
  runViewer("", {[&] {
              // An instance without the box's template.
              EXPECT_EQ(startPrintJob(dc, viewer.mainWindow, createProgramInstance(), "doc"), 0);
              EXPECT_TRUE(IsWindowEnabled(viewer.mainWindow));
              headless::closeWindow(viewer.mainWindow);
            }});
  // The test made the device context and frees it itself; startPrintJob only borrows it.
  DeleteDC(dc);
  // The job must give up before its first escape, so the printer never hears of it.
  EXPECT_TRUE(escapesSent().empty());
}

TEST_F(Printing, DeviceEntriesAreSplitAtCommasAndSpaces) {
  struct Case {
    const char *entry;
    bool complete;
    const char *device;
    const char *driver;
    const char *port;
  };
  // A run of commas and spaces counts as one separator, and leading ones are skipped. The device
  // name ends at a comma and may hold spaces, but the port ends at a space too, so "/tmp/a b.pdf"
  // gives "/tmp/a". Fewer than three parts make the entry incomplete.
  const Case cases[] = {
      {"HP LaserJet III,pdf,LPT1:", true, "HP LaserJet III", "pdf", "LPT1:"},
      {"HP LaserJet III, pdf,  LPT1:", true, "HP LaserJet III", "pdf", "LPT1:"},
      {",,Office,pdf, ,out.pdf", true, "Office", "pdf", "out.pdf"},
      {"Office,pdf,/tmp/a b.pdf", true, "Office", "pdf", "/tmp/a"},
      {"Office,pdf", false, "", "", ""},
      {"Office,pdf, ,", false, "", "", ""},
      {"Office", false, "", "", ""},
      {",,,", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    PrinterEntry entry{};
    ASSERT_EQ(parsePrinterEntry(c.entry, &entry), c.complete);
    // For an incomplete entry only the refusal is checked, not what the fields then hold.
    if (!c.complete) continue;
    EXPECT_STREQ(entry.device, c.device);
    EXPECT_STREQ(entry.driver, c.driver);
    EXPECT_STREQ(entry.port, c.port);
  }
  // The viewer prints on the printer the entry names.
  useDevice("HP LaserJet III, cups, LPT1:");
  printOnce(bmpFile("a.bmp", patternPicture(40, 30, 8)));
  ASSERT_EQ(headless::printedDocuments().size(), 1u);
  EXPECT_EQ(headless::printedDocuments()[0].printer.device, "HP LaserJet III");
  EXPECT_EQ(headless::printedDocuments()[0].printer.driver, "cups");
  EXPECT_EQ(headless::printedDocuments()[0].printer.port, "LPT1:");
}

// File > Print... and Ctrl+P go through the desktop's print dialog, which
// starts at the printer of the entry (the desktop's default without one).
TEST_F(Printing, TheFileMenuOffersPrintWithAnImageAndCtrlPPrints) {
  useDevice("Office,pdf,out.pdf");
  UINT without = 0, with = 0;
  runViewer("", {[&] {
                   headless::chooseMenuItem(viewer.mainWindow, 0);
                   without = headless::menuState(viewer.mainWindow, IDM_PRINT_CHOOSING);
                   setFileName(bmpFile("a.bmp", patternPicture(40, 30, 8)).c_str());
                   openImage(viewer.mainWindow);
                   headless::chooseMenuItem(viewer.mainWindow, 0);
                   with = headless::menuState(viewer.mainWindow, IDM_PRINT_CHOOSING);
                   // Control stays down while P is pressed, so that the key arrives as Ctrl+P, and
                   // is let go afterwards.
                   headless::keyDown(VK_CONTROL);
                   headless::pressKey('P');
                   headless::keyUp(VK_CONTROL);
                 },
                 [&] { headless::closeWindow(viewer.mainWindow); }});
  // A missing menu item is reported as -1, which has every bit set and would pass the greyed test
  // below, so it is ruled out first.
  ASSERT_NE(without, static_cast<UINT>(-1));
  EXPECT_TRUE(without & MF_GRAYED);
  EXPECT_FALSE(with & MF_GRAYED);
  ASSERT_EQ(headless::printDialogsShown().size(), 1u);
  // The dialog opened with the entry's printer already chosen; no answer was prepared in this
  // test, and the job still went to print.
  EXPECT_EQ(headless::printDialogsShown()[0].device, "Office");
  EXPECT_EQ(headless::printDialogsShown()[0].port, "out.pdf");
  EXPECT_EQ(headless::printedDocuments().size(), 1u);
}

// What is chosen in the dialog is printed on: the printer, its paper and the
// copies; a cancelled dialog prints nothing and says nothing.
TEST_F(Printing, ThePrintDialogChoosesThePrinterThePaperAndTheCopies) {
  const std::string file = bmpFile("a.bmp", patternPicture(40, 30, 8));
  struct Case {
    const char *entry;  // null: none
    const char *startDevice;
    bool confirmed;
  };
  // The second row has no entry, so the dialog starts with an empty device name, yet a choice made
  // there is enough to print. The third makes the same changes as the first but cancels.
  const Case cases[] = {
      {"Office,pdf,out.pdf", "Office", true},
      {nullptr, "", true},
      {"Office,pdf,out.pdf", "Office", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "(no entry)");
    WriteProfileString("windows", "device", c.entry);
    const size_t dialogsBefore = headless::printDialogsShown().size();
    const size_t documentsBefore = headless::printedDocuments().size();
    const size_t warningsBefore = warningsShown().size();
    // The answer is set up before the viewer runs because the dialog is modal and opens inside the
    // print command. It overwrites the printer and settings it is handed, and its return value
    // says whether the dialog was confirmed.
    headless::answerPrintDialog([&](glimra::platform::PrinterName &printer, DEVMODE &settings) {
      printer = {"cups", "Hall", "CUPS:"};
      // Paper sizes are in tenths of a millimetre, so 2970 is 297 mm.
      settings.dmPaperWidth = 2970;  // A3
      settings.dmPaperLength = 4200;
      settings.dmCopies = 3;
      return c.confirmed;
    });
    runViewer(file, {[&] {
                command(viewer.mainWindow, IDM_PRINT_CHOOSING);
                headless::closeWindow(viewer.mainWindow);
              }});
    ASSERT_EQ(headless::printDialogsShown().size(), dialogsBefore + 1);
    EXPECT_EQ(headless::printDialogsShown().back().device, c.startDevice);
    // This holds for the cancelled case too: cancelling is no error and brings up no message box.
    EXPECT_EQ(warningsShown().size(), warningsBefore);
    if (!c.confirmed) {
      EXPECT_EQ(headless::printedDocuments().size(), documentsBefore);
      continue;
    }
    ASSERT_EQ(headless::printedDocuments().size(), documentsBefore + 1);
    const headless::PrintedDocument &doc = headless::printedDocuments().back();
    EXPECT_EQ(doc.printer.device, "Hall");
    EXPECT_EQ(doc.copies, 3);
    // An inch is 254 tenths of a millimetre, so at 300 dots an inch the page is 2970 * 300 / 254 =
    // 3507 dots wide and 4960 high, both rounded down. The picture on it is then 3507 - 300 = 3207
    // wide.
    EXPECT_EQ(doc.format.width, 2970 * 300 / 254);
    EXPECT_EQ(doc.format.height, 4200 * 300 / 254);
    // The picture fills the A3 page's width less an inch.
    EXPECT_EQ(doc.inked[0].right - doc.inked[0].left, doc.format.width - 300);
  }
}

}  // namespace
}  // namespace viewer_test

// Printing through the desktop host's "pdf" driver: the PDF written holds
// the picture losslessly at the page raster's resolution, placed as the
// page geometry says; an abandoned document leaves no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "glimra/app/viewer_state.h"
#include "glimra/platform/qt/printing.h"
#include "support/qt_viewer.h"
#include "tests/support/temp_folder.h"

namespace qt_print_test {
namespace {

namespace fs = std::filesystem;

// The rasteriser also paints the pixel that a picture's right or bottom
// edge touches, so those may lie one further.
void expectPictureBox(const Raster &raster, const std::vector<int> &box) {
  const std::vector<int> inked = inkedBox(raster);
  EXPECT_EQ(inked[0], box[0]);
  EXPECT_EQ(inked[1], box[1]);
  EXPECT_TRUE(inked[2] == box[2] || inked[2] == std::min(box[2] + 1, raster.width)) << inked[2];
  EXPECT_TRUE(inked[3] == box[3] || inked[3] == std::min(box[3] + 1, raster.height)) << inked[3];
}

class PdfPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!run("command -v pdftoppm") || !run("command -v pdfimages")) GTEST_SKIP() << "poppler-utils missing";
    folder = temp.path.string();
    ini = folder + "/win.ini";
    pdf = folder + "/printed.pdf";
    std::ofstream(ini) << "[windows]\ndevice=Office Printer, pdf, " << pdf << "\n";
  }
  TempFolder temp{"glimra-pdf-test"};
  std::string folder, ini, pdf;
};

TEST_F(PdfPrinting, ASelectionLandsAtHalfAnInchAndAnInchScaledToTheWidthLessAnInch) {
  const std::string bmp = folder + "/picture.bmp";
  writePictureBmp(bmp, 200, 150);
  runViewerOnQt(bmp, ini, [] {
    viewer.selection = {30, 40, 130, 90};
    print();
  });
  ASSERT_TRUE(fs::exists(pdf));
  const auto raster = rasterise(pdf);
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster->width, 2550);
  EXPECT_EQ(raster->height, 3300);
  expectPictureBox(*raster, {150, 300, 150 + 2250, 300 + 1125});
  // Each selected pixel became a 22.5 x 22.5 block; look at each block's centre.
  int wrong = 0;
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i)
      if (raster->at(150 + (2 * i + 1) * 2250 / 200, 300 + (2 * j + 1) * 1125 / 100) != pictureColour(30 + i, 40 + j))
        ++wrong;
  EXPECT_EQ(wrong, 0);

  // One image, at the page raster's size, not compressed lossily.
  const auto list = run("pdfimages -list '" + pdf + "'");
  ASSERT_TRUE(list);
  std::istringstream lines(*list);
  std::string line;
  std::vector<std::string> images;
  for (int n = 0; std::getline(lines, line); ++n)
    if (n >= 2 && !line.empty()) images.push_back(line);
  ASSERT_EQ(images.size(), 1u) << *list;
  std::istringstream fields(images[0]);
  std::string page, num, type, width, height, color, comp, bpc, enc, interp, object, id, ppiX, ppiY;
  fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object >> id >> ppiX >>
      ppiY;
  EXPECT_EQ(width, "2250");
  EXPECT_EQ(height, "1125");
  EXPECT_EQ(ppiX, "300");
  EXPECT_EQ(ppiY, "300");
  EXPECT_EQ(enc, "image") << images[0];
}

TEST_F(PdfPrinting, APictureTallerThanThePageIsCutToOnePage) {
  const std::string bmp = folder + "/tall.bmp";
  writePictureBmp(bmp, 100, 200);
  runViewerOnQt(bmp, ini, [] { print(); });
  const auto info = run("pdfinfo '" + pdf + "'");
  ASSERT_TRUE(info);
  EXPECT_NE(info->find("\nPages:           1\n"), std::string::npos) << *info;
  const auto raster = rasterise(pdf);
  ASSERT_TRUE(raster);
  expectPictureBox(*raster, {150, 300, 2400, 3300});
  // 4500 rows scaled from 200: the page's last row shows image row 133.
  EXPECT_EQ(raster->at(160, 3299), pictureColour(0, 133));
}

TEST_F(PdfPrinting, AnAbandonedDocumentLeavesNoFileAndKeepsAnOldOne) {
  using namespace glimra::platform;
  glimra::platform::Surface surface;
  surface.reset(2550, 3300, 0xFFFFFF);
  surface.at(10, 10) = 0;
  for (bool oldFileThere : {false, true}) {
    SCOPED_TRACE(oldFileThere ? "over an old file" : "no file before");
    if (oldFileThere) std::ofstream(pdf) << "old";
    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
      int calls = 0;
      PrintJob job{{"pdf", "Office", pdf}, {2550, 3300, 300, 300}, "doc", 0, [&] { return ++calls < stopAt; }};
      ASSERT_TRUE(glimra::qt::startDocument(job));
      const bool sent = glimra::qt::printPage(job, PrintedPage{surface, RECT{10, 10, 11, 11}});
      EXPECT_EQ(sent, stopAt > 2);
      glimra::qt::endDocument(job, false);
      EXPECT_EQ(fs::exists(pdf), oldFileThere);
    }
    if (oldFileThere) {
      std::ifstream in(pdf);
      std::string kept;
      in >> kept;
      EXPECT_EQ(kept, "old");
    }
  }
  // A file that cannot be made refuses the document at once.
  PrintJob nowhere{{"pdf", "Office", folder + "/missing/x.pdf"}, {2550, 3300, 300, 300}, "doc", 0, [] { return true; }};
  EXPECT_FALSE(glimra::qt::startDocument(nowhere));
}

// While the PDF is written the program goes on (its cancel box paints and
// takes keys), and the last word is asked before the file is put in place:
// a stop then leaves no file and keeps an old one.
TEST_F(PdfPrinting, TheProgramGoesOnWhileTheDocumentIsWrittenAndMayStopIt) {
  using namespace glimra::platform;
  Surface surface;
  surface.reset(2550, 3300, 0x3366CC);
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "going on");
    std::ofstream(pdf) << "old";
    bool ending = false;
    int askedWhileEnding = 0;
    PrintJob job{{"pdf", "Office", pdf}, {2550, 3300, 300, 300}, "doc", 0, [&] {
                   if (!ending) return true;
                   ++askedWhileEnding;
                   return !stop;
                 }};
    ASSERT_TRUE(glimra::qt::startDocument(job));
    ASSERT_TRUE(glimra::qt::printPage(job, PrintedPage{surface, RECT{0, 0, 2550, 3300}}));
    ending = true;
    EXPECT_EQ(glimra::qt::endDocument(job, true), !stop);
    EXPECT_GE(askedWhileEnding, 1);
    std::ifstream in(pdf);
    std::string start;
    in >> start;
    EXPECT_EQ(start, stop ? "old" : "%PDF-1.4");
  }
}

// The sheet is the locale's (US Letter in these tests) unless the print
// dialog chose one, upright or turned; the PDF's page is that sheet.
TEST_F(PdfPrinting, ThePageIsTheSheetAskedForElseTheLocales) {
  using namespace glimra::platform;
  struct Case {
    DEVMODE settings;
    int width, height;
    const char *pageSize;  // as pdfinfo says it
  };
  const Case cases[] = {
      {DEVMODE{}, 2550, 3300, "612 x 792 pts (letter)"},
      {DEVMODE{4200, 2970, 1}, 3508, 4961, "842 x 1191 pts (A3)"},
      {DEVMODE{2100, 2970, 1}, 3508, 2480, "842 x 595 pts (A4)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pageSize);
    const PrinterName printer{"pdf", "Office", pdf};
    PageFormat format;
    ASSERT_TRUE(glimra::qt::printerFormat(printer, c.settings, &format));
    // Within the rounding of the sheet's points.
    EXPECT_NEAR(format.width, c.width, 2);
    EXPECT_NEAR(format.height, c.height, 2);
    Surface surface;
    surface.reset(format.width, format.height, 0xFFFFFF);
    surface.at(10, 10) = 0;
    PrintJob job{printer, format, "doc", 0, [] { return true; }};
    ASSERT_TRUE(glimra::qt::startDocument(job));
    ASSERT_TRUE(glimra::qt::printPage(job, PrintedPage{surface, RECT{10, 10, 11, 11}}));
    ASSERT_TRUE(glimra::qt::endDocument(job, true));
    EXPECT_NE(run("pdfinfo '" + pdf + "'").value_or("").find(c.pageSize), std::string::npos);
  }
}

}  // namespace
}  // namespace qt_print_test

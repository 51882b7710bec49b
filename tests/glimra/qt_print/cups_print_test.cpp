// Printing on a real CUPS queue: a CUPS server of the test's own (started by
// scripts/private-cups in a temporary folder, stopped afterwards) with a
// cups-pdf queue; the viewer prints the selection on it, and the PDF that
// the queue writes holds the picture. Where CUPS cannot run, the test is
// skipped and says why.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "glimra/app/viewer_state.h"
#include "glimra/platform/qt/printing.h"
#include "support/qt_viewer.h"
#include "tests/support/temp_folder.h"

namespace qt_print_test {
namespace {

namespace fs = std::filesystem;

const std::string kPrivateCups = std::string(PROJECT_SOURCE_DIR) + "/scripts/private-cups";

// The first PDF file in folder, waiting for it at most a minute.
std::optional<std::string> awaitPdf(const std::string &folder) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".pdf" && run("pdfinfo '" + entry.path().string() + "'")) return entry.path();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
  }
  return true;
}

// One server for the suite: the CUPS library keeps to the first server it
// was given in a process.
class CupsPrinting : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp = new TempFolder("glimra-cups");
    folder = temp->path.string();
    const std::string why = folder + "/why";
    if (std::system((kPrivateCups + " start " + folder + " glimra-test 2>'" + why + "'").c_str()) != 0) {
      std::ifstream in(why);
      reason = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return;
    }
    started = true;
    setenv("CUPS_SERVER", (folder + "/cups.sock").c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("CUPS_SERVER");
    if (started) std::system((kPrivateCups + " stop " + folder).c_str());
    started = false;
    delete temp;
    temp = nullptr;
  }
  void SetUp() override {
    if (!started) {
      GTEST_SKIP() << "CupsPrinting: no CUPS server could run here, so printing on a CUPS queue is not tested: "
                   << reason;
    }
    for (const auto &entry : fs::directory_iterator(folder + "/out")) fs::remove(entry.path());
  }

  static inline TempFolder *temp = nullptr;
  static inline std::string folder;
  static inline std::string reason;
  static inline bool started = false;
};

TEST_F(CupsPrinting, TheQueuesPdfHoldsTheSelection) {
  const std::string bmp = folder + "/picture.bmp";
  const std::string ini = folder + "/win.ini";
  writePictureBmp(bmp, 200, 150);
  std::ofstream(ini) << "[windows]\ndevice=glimra-test,cups,ignored\n";
  runViewerOnQt(bmp, ini, [] {
    viewer.selection = {30, 40, 130, 90};
    print();
  });
  const auto pdf = awaitPdf(folder + "/out");
  ASSERT_TRUE(pdf) << "the queue wrote no PDF";
  const auto raster = rasterise(*pdf);
  ASSERT_TRUE(raster);
  // The queue's page (A4 by default): the picture fills its width less an
  // inch, half an inch in and an inch down.
  const int width = raster->width - 300, height = width * 50 / 100;
  const std::vector<int> box = inkedBox(*raster);
  EXPECT_NEAR(box[0], 150, 1);
  EXPECT_NEAR(box[1], 300, 1);
  EXPECT_NEAR(box[2], 150 + width, 1);
  EXPECT_NEAR(box[3], 300 + height, 1);
  // The queue's filters pass the page through PostScript, which may move a
  // colour by a step or two.
  int wrong = 0;
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i)
      if (!near(raster->at(150 + (2 * i + 1) * width / 200, 300 + (2 * j + 1) * height / 100),
                pictureColour(30 + i, 40 + j)))
        ++wrong;
  EXPECT_EQ(wrong, 0);
}

// A document stopped while the queue's job is made (from the cancel box)
// leaves no job on the queue; one that goes on is printed.
TEST_F(CupsPrinting, ADocumentStoppedWhileItIsMadeLeavesNoJob) {
  using namespace glimra::platform;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "glimra";
  char *argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const PrinterName queue{"cups", "glimra-test", "CUPS:"};
  PageFormat format;
  ASSERT_TRUE(glimra::qt::printerFormat(queue, DEVMODE{}, &format));
  Surface surface;
  surface.reset(format.width, format.height, 0x3366CC);
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stopped" : "going on");
    bool ending = false;
    PrintJob job{queue, format, "doc", 0, [&] { return !(ending && stop); }};
    ASSERT_TRUE(glimra::qt::startDocument(job));
    ASSERT_TRUE(glimra::qt::printPage(job, PrintedPage{surface, RECT{0, 0, format.width, format.height}}));
    const std::string jobsBefore = run("lpstat -W all -o glimra-test").value_or("?");
    ending = true;
    EXPECT_EQ(glimra::qt::endDocument(job, true), !stop);
    if (stop) {
      EXPECT_EQ(run("lpstat -W all -o glimra-test").value_or("?"), jobsBefore) << "a job was queued";
    }
  }
  EXPECT_TRUE(awaitPdf(folder + "/out")) << "the document that went on was not printed";
}

}  // namespace
}  // namespace qt_print_test

// Printing on a real CUPS queue: a CUPS server of the test's own (started by
// scripts/private-cups in a temporary folder, stopped afterwards) with a
// cups-pdf queue; the viewer prints the selection on it, and the PDF that
// the queue writes holds the picture. Where CUPS cannot run, the test is
// skipped and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "glimra/app/viewer_state.h"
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

class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.path.string();
    const std::string why = folder + "/why";
    if (std::system((kPrivateCups + " start " + folder + " glimra-test 2>'" + why + "'").c_str()) != 0) {
      std::ifstream in(why);
      std::string reason((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      GTEST_SKIP() << "CupsPrinting: no CUPS server could run here, so printing on a CUPS queue is not tested: "
                   << reason;
    }
    started = true;
    setenv("CUPS_SERVER", (folder + "/cups.sock").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CUPS_SERVER");
    if (started) std::system((kPrivateCups + " stop " + folder).c_str());
  }

  TempFolder temp{"glimra-cups"};
  std::string folder;
  bool started = false;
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

}  // namespace
}  // namespace qt_print_test

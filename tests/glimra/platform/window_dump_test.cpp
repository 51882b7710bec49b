// With GLIMRA_HEADLESS_DUMP set, what a headless window shows can be looked
// at afterwards as a BMP file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "window_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// Builds a value from count bytes, at most four, starting with the last so that the first ends up
// lowest. Three pixel bytes 1E 0A C8, blue first, become 0xC80A1E, the same form the surface uses.
uint32_t little(const std::vector<uint8_t> &bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

// Gives each test a folder of its own and points the dump variable at it before any window exists.
// The process id in the name keeps test processes running side by side apart.
class WindowDumpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = fs::path(PROJECT_BINARY_DIR) / ("window-dump-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    setenv("GLIMRA_HEADLESS_DUMP", folder_.c_str(), 1);
  }
  void TearDown() override {
    // The variable goes before the folder does, so that no later window is told to write to a
    // folder that has been removed.
    unsetenv("GLIMRA_HEADLESS_DUMP");
    fs::remove_all(folder_);
    WindowTest::TearDown();
  }
  fs::path folder_;
};

TEST_F(WindowDumpTest, EachWindowsClientAreaIsWrittenAsItLastShowedIt) {
  HWND w = makeWindow();
  handlers[WM_PAINT] = [](HWND window, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Larger than any client area here; the device context clips the fill to the window.
    RECT all{0, 0, 10000, 10000};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Colours whose channels differ, at the corners, so a swapped channel or
    // a flipped row shows.
    const RECT corner{0, 0, 3, 2};
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 30));
    FillRect(dc, &corner, red);
    DeleteObject(red);
    EndPaint(window, &ps);
    return 0;
  };
  glimra::headless::runUntilIdle();
  std::vector<fs::path> files(fs::directory_iterator(folder_), fs::directory_iterator{});
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  const std::vector<uint8_t> bmp{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  const glimra::platform::Surface &shown = glimra::headless::clientPixels(w);
  // The two headers take 14 + 40 bytes, and the reads at fixed offsets below rely on them being
  // there.
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  const auto width = static_cast<int>(little(bmp, 18, 4));
  const auto height = static_cast<int>(little(bmp, 22, 4));
  ASSERT_EQ(width, shown.width);
  ASSERT_EQ(height, shown.height);
  EXPECT_EQ(little(bmp, 28, 2), 24u);
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and occupies 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  ASSERT_EQ(bmp.size(), 54 + stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The file starts with the bottom row, so row y of the window is found at height - 1 - y.
      const size_t at = 54 + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
      ASSERT_EQ(little(bmp, at, 3), shown.at(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(shown.at(0, 0), 0xC80A1Eu);
  // The right edge of a rectangle is not filled, so the corner covers x 0 to 2 and x 3 is still
  // white.
  EXPECT_EQ(shown.at(3, 0), 0xFFFFFFu);
}

TEST_F(WindowDumpTest, NothingIsWrittenUnlessAsked) {
  // Takes back what SetUp set but leaves the folder in place, so an empty folder shows that no
  // dump was made.
  unsetenv("GLIMRA_HEADLESS_DUMP");
  makeWindow();
  glimra::headless::runUntilIdle();
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace

// The real viewer on the desktop host (offscreen), printing through the
// host's printers, and what came out of them read back.
#ifndef TESTS_GLIMRA_QT_PRINT_SUPPORT_QT_VIEWER_H
#define TESTS_GLIMRA_QT_PRINT_SUPPORT_QT_VIEWER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qt_print_test {

// Runs the viewer on file with the initialisation file ini; once its window
// shows, runs action and closes the window. Answers the exit code.
int runViewerOnQt(const std::string &file, const std::string &ini, const std::function<void()> &action);

// Sends the print command as the menu would and returns when it is done.
void print();

// The colour of the test picture at (x, y).
uint32_t pictureColour(int x, int y);
// Writes a width x height 24-bit BMP of pictureColour.
void writePictureBmp(const std::string &path, int width, int height);

// A picture of 0x00RRGGBB pixels, rows top first.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The first page of a PDF rasterised by pdftoppm at 300 dpi.
std::optional<Raster> rasterise(const std::string &pdf);
// The smallest rectangle of pixels that are not white, as left, top, right,
// bottom (right and bottom exclusive); all 0 for none.
std::vector<int> inkedBox(const Raster &raster);
// Output of a shell command (stderr dropped); nullopt when it failed.
std::optional<std::string> run(const std::string &command);

}  // namespace qt_print_test

#endif

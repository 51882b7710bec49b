// x_shown GIF PROGRAM ARGS...: starts the program on $DISPLAY and reports
// how long after its start the GIF's picture is shown whole at 1:1 on the
// screen, and the program's peak memory, as "x_shown: MS PEAK_KIB" on
// stdout. The picture is looked for near the screen's top left (where a
// window without a window manager lands): its first row's first pixels
// locate it, its last row complete means shown. The program is then ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> firstRow, lastRow;  // 0xRRGGBB
};

bool readPicture(const char *path, Picture &p) {
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path, &error);
  if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) return false;
  const SavedImage &image = gif->SavedImages[0];
  const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  p.width = image.ImageDesc.Width;
  p.height = image.ImageDesc.Height;
  auto rowOf = [&](int y, std::vector<uint32_t> &out) {
    for (int x = 0; x < p.width; ++x) {
      const GifColorType &c = map->Colors[image.RasterBits[static_cast<size_t>(y) * p.width + x]];
      out.push_back(static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue);
    }
  };
  rowOf(0, p.firstRow);
  rowOf(p.height - 1, p.lastRow);
  DGifCloseFile(gif, &error);
  return true;
}

// Whether the screen's pixels from (x, y) on hold row's first count pixels.
bool rowMatches(Display *display, Window root, int x, int y, const std::vector<uint32_t> &row, int count) {
  XImage *image = XGetImage(display, root, x, y, static_cast<unsigned>(count), 1, AllPlanes, ZPixmap);
  if (!image) return false;
  bool same = true;
  for (int i = 0; i < count && same; ++i) same = (XGetPixel(image, i, 0) & 0xFFFFFF) == row[static_cast<size_t>(i)];
  XDestroyImage(image);
  return same;
}

// The top left of the picture on the screen, searched for in the first 300
// rows and 40 columns; false while it is not there.
bool findPicture(Display *display, Window root, const Picture &p, int *left, int *top) {
  const int rows = 300, columns = 40, probe = 16;
  XImage *image = XGetImage(display, root, 0, 0, columns + probe, rows, AllPlanes, ZPixmap);
  if (!image) return false;
  bool found = false;
  for (int y = 0; y < rows && !found; ++y) {
    for (int x = 0; x < columns && !found; ++x) {
      bool same = true;
      for (int i = 0; i < probe && same; ++i) same = (XGetPixel(image, x + i, y) & 0xFFFFFF) == p.firstRow[i];
      if (same) {
        *left = x;
        *top = y;
        found = true;
      }
    }
  }
  XDestroyImage(image);
  return found;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_shown GIF PROGRAM ARGS...\n");
    return 2;
  }
  Picture picture;
  if (!readPicture(argv[1], picture)) return 2;
  Display *display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double shownMs = -1;
  int left = 0, top = 0;
  bool located = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    if (!located) located = findPicture(display, root, picture, &left, &top);
    if (located && rowMatches(display, root, left, top + picture.height - 1, picture.lastRow, picture.width)) {
      shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Ended politely, then for sure: a viewer that ignores the request must
  // not stall the run.
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  const auto asked = std::chrono::steady_clock::now();
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(2)) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XCloseDisplay(display);
  std::printf("x_shown: %.1f %ld\n", shownMs, usage.ru_maxrss);
  return shownMs < 0 ? 1 : 0;
}

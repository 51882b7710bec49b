/*
 * Saves a window's client pixels as a BMP picture, but only while the environment names a folder.
 * A dump finds the window's surface, encodes the whole file in memory and overwrites the file kept
 * for that window. The map from window to file and the running count sit in one function-local
 * static, so a window keeps its file name from one showing to the next until the map is cleared.
 */
#include "glimra/platform/headless/window_dump.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"

namespace glimra::headless {

namespace {

void putLittle(std::vector<uint8_t> &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The folder named by the environment; empty for none.
std::string dumpFolder() {
  const char *named = std::getenv("GLIMRA_HEADLESS_DUMP");
  return named ? named : "";
}

struct DumpFiles {
  std::map<HWND, std::string> byWindow;
  int windowsSeen = 0;
};

DumpFiles &dumpFiles() {
  static DumpFiles files;
  return files;
}

// The window's file, made up (and announced) the first time it is asked for.
const std::string &fileOf(HWND window, const std::string &folder) {
  DumpFiles &files = dumpFiles();
  auto found = files.byWindow.find(window);
  if (found != files.byWindow.end()) return found->second;
  const std::string path =
      folder + "/glimra-" + std::to_string(getpid()) + "-" + std::to_string(++files.windowsSeen) + ".bmp";
  char title[256] = "";
  GetWindowText(window, title, sizeof title);
  std::fprintf(stderr, "headless: window \"%s\" shown in %s\n", title, path.c_str());
  return files.byWindow.emplace(window, path).first->second;
}

}  // namespace

std::vector<uint8_t> surfaceAsBmp(const glimra::platform::Surface &surface) {
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels, and (15 +
  // 3) & ~3 makes 16, so one zero byte ends the row.
  const uint32_t stride = (static_cast<uint32_t>(surface.width) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * static_cast<uint32_t>(surface.height);
  std::vector<uint8_t> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  putLittle(out, 54 + imageSize, 4);
  putLittle(out, 0, 4);
  putLittle(out, 54, 4);
  putLittle(out, 40, 4);
  putLittle(out, static_cast<uint32_t>(surface.width), 4);
  putLittle(out, static_cast<uint32_t>(surface.height), 4);
  putLittle(out, 1, 2);
  putLittle(out, 24, 2);
  putLittle(out, 0, 4);
  putLittle(out, imageSize, 4);
  putLittle(out, 2835, 4);  // 72 dots per inch
  putLittle(out, 2835, 4);
  putLittle(out, 0, 4);
  putLittle(out, 0, 4);
  for (int y = surface.height - 1; y >= 0; --y) {
    // Lowest byte first turns a 0xRRGGBB pixel into the blue, green, red order that a 24-bit BMP
    // stores.
    for (int x = 0; x < surface.width; ++x) putLittle(out, surface.at(x, y), 3);
    out.resize(out.size() + (stride - static_cast<uint32_t>(surface.width) * 3), 0);
  }
  return out;
}

void dumpWindowIfAsked(HWND window) {
  const std::string folder = dumpFolder();
  if (folder.empty()) return;
  const glimra::platform::Surface *surface = glimra::platform::clientSurface(window);
  if (surface == nullptr) return;
  const std::vector<uint8_t> bytes = surfaceAsBmp(*surface);
  std::ofstream out(fileOf(window, folder), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// windowsSeen is left alone, so a later window that gets a reused handle takes a new number and
// does not overwrite an earlier picture.
void forgetDumpedWindows() { dumpFiles().byWindow.clear(); }

}  // namespace glimra::headless

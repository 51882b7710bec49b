// Pictures of what headless windows show, for looking at a failing test:
// with GLIMRA_HEADLESS_DUMP naming a folder, each top-level window's client
// area is written there as a 24-bit BMP file every time it is shown anew.
#ifndef GLIMRA_PLATFORM_HEADLESS_WINDOW_DUMP_H
#define GLIMRA_PLATFORM_HEADLESS_WINDOW_DUMP_H

#include <string>
#include <vector>

#include "glimra/platform/core/surface.h"
#include "glimra/platform/core/types.h"

namespace glimra::headless {

// The bytes of a bottom-up 24-bit BMP file of the surface.
std::vector<uint8_t> surfaceAsBmp(const glimra::platform::Surface &surface);

// Writes the window's client area to its file in the dump folder, when one
// is named. Each window keeps one file, "glimra-PID-N.bmp", N counting the
// windows shown since the program started; the first write names it on
// stderr with the window's title.
void dumpWindowIfAsked(HWND window);

// Forgets which file each window has (the windows are gone).
void forgetDumpedWindows();

}  // namespace glimra::headless

#endif

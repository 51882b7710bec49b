// The GIF named when the viewer starts, decoded on a worker thread while
// the window system starts up, so that the first paint finds its rows ready,
// or the first of them. The worker knows bytes and memory only (the file is
// read with the C library, the picture decoded by glimra/image); the window
// thread takes the rows as they come and draws them.
#ifndef GLIMRA_APP_EARLY_DECODE_H
#define GLIMRA_APP_EARLY_DECODE_H

#include <cstdint>

#include "glimra/image/work_hooks.h"
#include "glimra/platform/platform.h"

// Starts decoding the file name on a worker; a file that is no GIF, or one
// past the memory ceiling, ends it with nothing to take.
void startEarlyDecode(const char *name);

// Whether there is an early decode to take for name, with header's size
// and depth (waiting for the worker's quick walk of the blocks).
bool earlyDecodeMatches(const char *name, const BITMAPINFOHEADER &header);

// Takes the early decode's rows as they come into pixels (laid out as
// header describes), each finished row drawn on dc through header, whose
// colour table holds palette indices; messages run meanwhile through
// hooks, which can stop it, and the percentage done goes to hooks. A file
// that ends early shows "Premature EOF Found". The early decode is over
// afterwards.
void finishEarlyDecode(HDC dc, const BITMAPINFO *header, uint8_t *pixels, const WorkHooks &hooks);

// Stops and drops an early decode of any other file than name.
void keepEarlyDecodeOnlyFor(const char *name);

#endif

// Layer-internal access to device contexts on surfaces, for the window
// services (GetDC, BeginPaint and their kin) and the hosts.
#ifndef GLIMRA_PLATFORM_CORE_DEVICE_CONTEXT_H
#define GLIMRA_PLATFORM_CORE_DEVICE_CONTEXT_H

#include <functional>

#include "glimra/platform/core/region.h"
#include "glimra/platform/core/surface.h"
#include "glimra/platform/core/types.h"

namespace glimra::platform {

// A context whose device point (0, 0) lands on surfaceOrigin of surface and
// whose drawing stays inside clip (surface coordinates). owner is the window
// the context belongs to, null for none. Text black on white, MM_TEXT, stock
// white brush, DEFAULT_PALETTE. The surface must outlive the context.
HDC createSurfaceDC(Surface *surface, POINT surfaceOrigin, const Region &clip, HWND owner = nullptr);
// Releases a context made by createSurfaceDC; null is ignored.
void destroySurfaceDC(HDC dc);
// Replaces the drawable area of a context made by createSurfaceDC.
void setSurfaceDCClip(HDC dc, const Region &clip);
// The window a context belongs to; null for memory contexts and the screen.
HWND surfaceDCOwner(HDC dc);

// The screen's pixels; its size is the screen size (1024 x 768 at start).
Surface &screenSurface();
// Resizes the screen (headless runs); contents are cleared to black.
void setScreenSize(int width, int height);

// Switches the display to an emulated device with a 256-entry system palette
// (20 fixed colours), or back to true colour.
void setPaletteDevice(bool enabled);
bool isPaletteDevice();
// Called after RealizePalette changed the system palette, with the window of
// the realising context (null when it has none), so that the window services
// can tell every window about the change. Answers the handler it replaces.
std::function<void(HWND realizer)> setSystemPaletteChangedHandler(std::function<void(HWND realizer)> handler);

}  // namespace glimra::platform

#endif

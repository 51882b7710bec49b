// The emulated palette display: a 256-entry system palette whose first and
// last ten entries are fixed, and the colour mapping drawing goes through
// while it is switched on.
#ifndef GLIMRA_PLATFORM_CORE_PALETTE_DEVICE_H
#define GLIMRA_PLATFORM_CORE_PALETTE_DEVICE_H

#include <cstdint>
#include <vector>

#include "glimra/platform/core/gdi.h"

namespace glimra::platform {

constexpr int kSystemPaletteSize = 256;
constexpr int kStaticColours = 20;

// The system palette's colours as 0x00RRGGBB.
const std::vector<uint32_t> &systemPalette();
// Puts the colours of entries into the free part of the system palette (those
// already there are shared) and answers how many entries changed.
UINT realizeOnSystemPalette(const std::vector<PALETTEENTRY> &entries);
// The system palette colour nearest to pixel.
uint32_t nearestSystemColour(uint32_t pixel);
// Tells the window services that a realisation changed the system palette.
void notifySystemPaletteChanged(HWND realizer);

}  // namespace glimra::platform

#endif

// The target palettes of the dither commands, as colour tables.
#ifndef GLIMRA_OPS_DITHER_PALETTES_H
#define GLIMRA_OPS_DITHER_PALETTES_H

#include "glimra/platform/core/gdi.h"

inline constexpr int ditherPaletteEntryCount = 16;
inline constexpr int monoPaletteEntryCount = 2;

extern const RGBQUAD vgaDitherPalette[ditherPaletteEntryCount];
extern const RGBQUAD altDitherPalette[ditherPaletteEntryCount];
extern const RGBQUAD monoDitherPalette[monoPaletteEntryCount];

#endif

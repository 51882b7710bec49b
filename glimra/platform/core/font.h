// The layer's own small bitmap font: 5 x 7 glyphs in 6 x 10 cells, with
// descenders, covering the printable ASCII characters.
#ifndef GLIMRA_PLATFORM_CORE_FONT_H
#define GLIMRA_PLATFORM_CORE_FONT_H

#include <cstdint>

namespace glimra::platform {

constexpr int kFontCellWidth = 6;
constexpr int kFontCellHeight = 10;
constexpr int kFontAscent = 8;

// The rows of the character's cell, top first, bit 4 the leftmost of the
// five glyph columns; characters outside the font show as a box.
struct Glyph {
  uint8_t rows[kFontCellHeight];
};
const Glyph &glyphOf(unsigned char c);

}  // namespace glimra::platform

#endif

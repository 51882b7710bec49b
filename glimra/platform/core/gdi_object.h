// Layer-internal GDI objects behind the HGDIOBJ handles: device bitmaps,
// brushes, the built-in font and logical palettes.
#ifndef GLIMRA_PLATFORM_CORE_GDI_OBJECT_H
#define GLIMRA_PLATFORM_CORE_GDI_OBJECT_H

#include <vector>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/surface.h"

struct GdiObject {
  enum class Kind { Bitmap, Brush, Font, Palette };
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool stock = false;
  // Contexts that have the object selected.
  int selections = 0;
};

namespace glimra::platform {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// 0x00RRGGBB from a colour reference and back.
constexpr uint32_t pixelOf(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF colourOf(uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// A monochrome bitmap holds only kBlack and kWhite.
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(Kind::Bitmap) {}
  Surface surface;
  bool monochrome = false;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(Kind::Brush) {}
  uint32_t colour = kBlack;
  bool hollow = false;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(Kind::Font) {}
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// Takes ownership of a new object and answers its handle.
HGDIOBJ registerObject(GdiObject *object);
// The object when handle is a live object of that kind, else null.
BitmapObject *asBitmap(HGDIOBJ handle);
BrushObject *asBrush(HGDIOBJ handle);
FontObject *asFont(HGDIOBJ handle);
PaletteObject *asPalette(HGDIOBJ handle);

// The 1 x 1 monochrome bitmap that a new memory context holds.
BitmapObject *defaultBitmap();
PaletteObject *defaultPalette();
BrushObject *stockBrush(int index);
FontObject *systemFont();

// Black or white, whichever is nearer to the brightness of pixel.
uint32_t monochromeOf(uint32_t pixel);

}  // namespace glimra::platform

#endif

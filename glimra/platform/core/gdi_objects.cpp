/*
 * Owns the drawing objects behind the handles and provides creation, selection, deletion and
 * queries for them. A handle is the object's address, and the map in liveObjects decides whether
 * it is valid before anything reads through it. Stock objects are built on first request and
 * registered like the others, but marked so that DeleteObject refuses them. Selection counts tie
 * contexts to objects: SelectObject maintains them and DeleteObject honours them.
 */
#include <memory>
#include <new>
#include <unordered_map>

#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/gdi_object.h"

namespace glimra::platform {

namespace {

std::unordered_map<GdiObject *, std::unique_ptr<GdiObject>> &liveObjects() {
  static std::unordered_map<GdiObject *, std::unique_ptr<GdiObject>> objects;
  return objects;
}

// The kind test is what makes the downcast valid, so T and kind have to agree in every caller.
template <typename T>
T *asKind(HGDIOBJ handle, GdiObject::Kind kind) {
  // Liveness first: a stale or made-up handle is never dereferenced.
  if (!handle || liveObjects().count(handle) == 0 || handle->kind != kind) return nullptr;
  return static_cast<T *>(handle);
}

template <typename T>
T *makeStock(T *object) {
  object->stock = true;
  registerObject(object);
  return object;
}

BrushObject *makeStockBrush(uint32_t colour, bool hollow) {
  auto *brush = new BrushObject;
  brush->colour = colour;
  brush->hollow = hollow;
  return makeStock(brush);
}

// The twenty colours a display always has, as the default palette.
PaletteObject *makeDefaultPalette() {
  static const BYTE colours[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                      {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                      {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  auto *palette = new PaletteObject;
  for (const auto &c : colours) palette->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  return makeStock(palette);
}

}  // namespace

HGDIOBJ registerObject(GdiObject *object) {
  // The map deletes the object when its entry goes, so it must come from new and be registered
  // once; a second registration would destroy it through the old entry.
  liveObjects()[object] = std::unique_ptr<GdiObject>(object);
  return object;
}

BitmapObject *asBitmap(HGDIOBJ handle) { return asKind<BitmapObject>(handle, GdiObject::Kind::Bitmap); }
BrushObject *asBrush(HGDIOBJ handle) { return asKind<BrushObject>(handle, GdiObject::Kind::Brush); }
FontObject *asFont(HGDIOBJ handle) { return asKind<FontObject>(handle, GdiObject::Kind::Font); }
PaletteObject *asPalette(HGDIOBJ handle) { return asKind<PaletteObject>(handle, GdiObject::Kind::Palette); }

BitmapObject *defaultBitmap() {
  static BitmapObject *bitmap = [] {
    auto *b = new BitmapObject;
    b->monochrome = true;
    b->surface.reset(1, 1, kBlack);
    return makeStock(b);
  }();
  return bitmap;
}

PaletteObject *defaultPalette() {
  static PaletteObject *palette = makeDefaultPalette();
  return palette;
}

BrushObject *stockBrush(int index) {
  // All six brushes are made on the first call, whichever index is asked for. The last one is
  // hollow and its black is not painted.
  static BrushObject *brushes[6] = {makeStockBrush(kWhite, false),   makeStockBrush(0xC0C0C0, false),
                                    makeStockBrush(0x808080, false), makeStockBrush(0x404040, false),
                                    makeStockBrush(kBlack, false),   makeStockBrush(kBlack, true)};
  return index >= 0 && index < 6 ? brushes[index] : nullptr;
}

FontObject *systemFont() {
  static FontObject *font = makeStock(new FontObject);
  return font;
}

uint32_t monochromeOf(uint32_t pixel) {
  unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  // The weights add up to 1000, so the threshold is a brightness of 128 out of 255. Pure green
  // gives 255 * 587 = 149685 and becomes white; pure red gives 76245 and becomes black.
  return (r * 299 + g * 587 + b * 114) >= 128 * 1000 ? kWhite : kBlack;
}

}  // namespace glimra::platform

using namespace glimra::platform;

HGDIOBJ GetStockObject(int index) {
  // The index goes straight into stockBrush's table, so the table order has to follow the
  // numbering of the brush constants.
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return stockBrush(index);
  if (index >= OEM_FIXED_FONT && index <= DEVICE_DEFAULT_FONT) return systemFont();
  if (index == SYSTEM_FIXED_FONT) return systemFont();
  if (index == DEFAULT_PALETTE) return defaultPalette();
  return nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto *brush = new (std::nothrow) BrushObject;
  if (!brush) return nullptr;
  brush->colour = pixelOf(colour);
  return registerObject(brush);
}

// Swaps *slot for object, keeping the selection counts; answers the old one.
template <typename T>
static HGDIOBJ swapSelection(T *&slot, T *object) {
  T *old = slot;
  slot = object;
  // Reselecting the object already in the slot raises and lowers the same count, leaving it
  // unchanged.
  ++object->selections;
  if (old) --old->selections;
  return old;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!isLiveDC(dc)) return nullptr;
  if (BitmapObject *bitmap = asBitmap(object)) {
    if (!dc->memory) return nullptr;
    // Has to precede the count test: a bitmap held by this context already has a selection and
    // would be refused. It also leaves the current clip alone.
    if (bitmap == dc->bitmap) return bitmap;
    // An ordinary bitmap can be in one context at a time; stock bitmaps are exempt because they
    // are shared.
    if (!bitmap->stock && bitmap->selections > 0) return nullptr;
    HGDIOBJ old = swapSelection(dc->bitmap, bitmap);
    // The context points into the bitmap's own surface, which is why a selected bitmap must not be
    // deleted. The clip restarts as the whole new bitmap, dropping any earlier one.
    dc->surface = &bitmap->surface;
    dc->clip = Region::fromRect(RECT{0, 0, bitmap->surface.width, bitmap->surface.height});
    return old;
  }
  if (BrushObject *brush = asBrush(object)) return swapSelection(dc->brush, brush);
  if (FontObject *font = asFont(object)) return swapSelection(dc->font, font);
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  // The lookup comes before the fields are read, so a handle that was already deleted yields FALSE
  // without being dereferenced.
  if (!object || liveObjects().count(object) == 0) return FALSE;
  if (object->stock || object->selections > 0) return FALSE;
  liveObjects().erase(object);
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, void *out) {
  if (BitmapObject *bitmap = asBitmap(object)) {
    // A null buffer asks for the size needed.
    if (!out) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info{};
    info.bmWidth = bitmap->surface.width;
    info.bmHeight = bitmap->surface.height;
    info.bmPlanes = 1;
    info.bmBitsPixel = bitmap->monochrome ? 1 : 24;
    // Rows are reported rounded up to whole 16-bit words: 10 monochrome pixels give 25 / 16 * 2 =
    // 2 bytes, and 3 colour pixels give 87 / 16 * 2 = 10.
    info.bmWidthBytes = (info.bmWidth * info.bmBitsPixel + 15) / 16 * 2;
    *static_cast<BITMAP *>(out) = info;
    return sizeof(BITMAP);
  }
  if (PaletteObject *palette = asPalette(object)) {
    if (!out) return sizeof(WORD);
    if (size < static_cast<int>(sizeof(WORD))) return 0;
    *static_cast<WORD *>(out) = static_cast<WORD>(palette->entries.size());
    return sizeof(WORD);
  }
  return 0;
}

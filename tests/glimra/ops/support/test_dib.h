// Small PackedDibs for the operation tests, built and read pixel by pixel.
#ifndef TESTS_GLIMRA_OPS_SUPPORT_TEST_DIB_H
#define TESTS_GLIMRA_OPS_SUPPORT_TEST_DIB_H

#include "glimra/platform/platform.h"

#include <cstdint>
#include <vector>

// A pixel of a 24-bit image as 0xRRGGBB; stored blue, green, red.
constexpr uint32_t rgb(BYTE r, BYTE g, BYTE b) { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }

// A plain PackedDib of width x height at bitCount bits with the given colour
// table; pixels holds one value per pixel (an index, or 0xRRGGBB at 24
// bits), top row first. Row padding is zero.
HGLOBAL makeTestDib(int32_t width, int32_t height, int bitCount, const std::vector<RGBQUAD> &colours,
                    const std::vector<uint32_t> &pixels);

// The pixels of a PackedDib as makeTestDib takes them.
std::vector<uint32_t> testDibPixels(HGLOBAL dib);

// The completed header of a PackedDib.
BITMAPINFOHEADER testDibHeader(HGLOBAL dib);

// The bytes of a PackedDib's pixel area.
std::vector<BYTE> testDibBytes(HGLOBAL dib);

// The colour table of a PackedDib.
std::vector<RGBQUAD> testDibColours(HGLOBAL dib);

// A grey ramp colour table of count entries.
std::vector<RGBQUAD> greyColours(int count);

#endif

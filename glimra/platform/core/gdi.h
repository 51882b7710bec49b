// GDI services of the window-system layer: device contexts, device bitmaps,
// brushes, text, logical palettes and device-independent bitmap transfers.
#ifndef GLIMRA_PLATFORM_CORE_GDI_H
#define GLIMRA_PLATFORM_CORE_GDI_H

#include "glimra/platform/core/dib_types.h"
#include "glimra/platform/core/types.h"

// ---- Device-independent bitmap transfers (the records: dib_types.h) ----

// Colour tables hold RGBQUADs, or 16-bit indices into the selected palette.
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

constexpr DWORD CBM_INIT = 0x04;

// ---- Device bitmaps --------------------------------------------------------

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void *bmBits;
};

// ---- Logical palettes ------------------------------------------------------

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// ---- Raster operations (ternary: pattern, source, destination) -----------

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---- Stock objects ---------------------------------------------------------

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;

// ---- Mapping modes ---------------------------------------------------------

constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// ---- Device capabilities -------------------------------------------------

constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;

constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_BIGFONT = 0x0400;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

// ---- Text ------------------------------------------------------------------

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// ---- Clipping results ------------------------------------------------------

constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// ---- Contexts and objects ------------------------------------------------
// Drawing calls refuse (FALSE or 0) positions and extents beyond 2^27 either
// way; rectangles passed by address are cut to that range instead.

// A memory context on the same device as dc (the screen for a null dc), with
// a 1x1 monochrome bitmap selected; null when out of memory.
HDC CreateCompatibleDC(HDC dc);
// Deletes a context made by CreateCompatibleDC or CreateDC; FALSE for any
// other, and for a printer context whose abort procedure is running.
BOOL DeleteDC(HDC dc);
// Selects a bitmap, brush or font into dc and answers the one it replaces;
// null when the object is of no such kind, or a bitmap that does not suit the
// context (not a memory context, or selected elsewhere). Palettes go through
// SelectPalette.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap, brush, font or palette; FALSE for a null or stock object
// or one selected into a context.
BOOL DeleteObject(HGDIOBJ object);
// A shared object that DeleteObject leaves alone; null for an unknown index.
HGDIOBJ GetStockObject(int index);
// Copies a BITMAP for a bitmap, the entry count (a WORD) for a palette; the
// bytes copied, 0 when size is too small or the object unknown. A null out
// asks for the size needed.
int GetObject(HGDIOBJ object, int size, void *out);
// The value of a capability of dc's device (the display for a null dc, the
// printer's page for a printer context); 0 for an unknown index.
int GetDeviceCaps(HDC dc, int index);

// ---- Device bitmaps --------------------------------------------------------

// A bitmap of the device of dc (true colour, or the format of the bitmap
// selected into a memory context), w x h pixels, black; null when w or h is
// not positive or the memory cannot be had.
HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h);
// A bitmap of planes x bitCount bits per pixel (1 gives monochrome, anything
// else the device's colour), initialised from bits (rows top first, each a
// multiple of 16 bits, as device bitmaps were laid out) when bits is not null.
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void *bits);

// ---- Coordinates -----------------------------------------------------------
// Logical coordinates map to the device as (l - windowOrg) * viewportExt /
// windowExt + viewportOrg; the extents matter only under MM_ANISOTROPIC and
// MM_ISOTROPIC. The old values come back packed as MAKELONG(x, y).

int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
DWORD SetWindowOrg(HDC dc, int x, int y);
DWORD GetWindowOrg(HDC dc);
DWORD SetViewportOrg(HDC dc, int x, int y);
DWORD GetViewportOrg(HDC dc);
DWORD SetWindowExt(HDC dc, int x, int y);
DWORD SetViewportExt(HDC dc, int x, int y);

// ---- Clipping --------------------------------------------------------------

// TRUE when some pixel of the logical rectangle r may be drawn in dc.
BOOL RectVisible(HDC dc, const RECT *r);
// The bounding box of the drawable area in logical coordinates; the region
// kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
int GetClipBox(HDC dc, RECT *r);
// Cuts the drawable area down to its part inside the logical rectangle; the
// kind of what is left, or ERROR.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// ---- Brushes and drawing ---------------------------------------------------

// A brush of one colour; null when out of memory.
HBRUSH CreateSolidBrush(COLORREF colour);
// Fills r (right and bottom edges excluded) with the brush; 0 on failure.
int FillRect(HDC dc, const RECT *r, HBRUSH brush);
// Combines the selected brush with the destination over the rectangle; a
// negative w or h extends left or up from (x, y). FALSE for a rop that uses
// a source or a null dc.
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
// Shows what was drawn so far, also inside a paint, before long work.
BOOL GdiFlush();
// Combines pixels of src at (sx, sy) with dc's at (x, y); a monochrome
// source's black takes dc's text colour and white its background colour; a
// colour source drawn into a monochrome bitmap gives white where it has the
// source's background colour. FALSE on a null context or a missing source.
BOOL BitBlt(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);

// Writes count characters of text with its cell's top-left at (x, y) in the
// built-in font (glyphs are device pixels, not scaled by the mapping), each
// character cell filled with the background colour in OPAQUE mode; with
// ETO_OPAQUE r is filled with the background colour first, with ETO_CLIPPED
// the text is cut to r. dx, when not null, gives the advance of each
// character. FALSE on a null context.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT *r, const char *text, UINT count, const int *dx);
BOOL TextOut(HDC dc, int x, int y, const char *text, int count);
// Width and height of the text in the built-in font, in device pixels (the
// logical units of MM_TEXT), packed as MAKELONG(cx, cy); 0 on failure.
DWORD GetTextExtent(HDC dc, const char *text, int count);

// ---- Logical palettes ------------------------------------------------------

// A palette of the entries of lp (palVersion 0x300, 1 to 256 entries); null
// otherwise.
HPALETTE CreatePalette(const LOGPALETTE *lp);
// Copies count entries from start into out; the entries copied (fewer at the
// end of the palette). A null out answers the entry count.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY *out);
// Makes palette the one dc draws DIB_PAL_COLORS bitmaps through; answers the
// previous one, null on failure.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps dc's palette onto the device. On the true-colour display nothing
// changes and 0 comes back; on a palette device the number of system palette
// entries that changed.
UINT RealizePalette(HDC dc);
// Redraws dc's pixels in the present system palette (palette devices only);
// 0 on a null context.
int UpdateColors(HDC dc);

// ---- Device-independent bitmap transfers -------------------------------
// bits holds the rows bottom first, each a multiple of 32 bits, or RLE data.
// Nothing is read past the memory block holding bits, nor RLE data past
// biSizeImage (RLE data with image size 0 outside a block is refused); runs
// past the end of a row are cut. Top-down (negative height) images are
// refused. colorUse tells what the colour table holds; it follows the header
// at info + biSize. Under a scaling mapping the destination is stretched.

// Draws lines scans, scan startScan to startScan + lines - 1 of the image,
// clipped to the w x h rectangle at (xSrc, ySrc) of the image (y counted from
// the bottom), to (x, y) of dc; answers the lines drawn, 0 on failure.
int SetDIBitsToDevice(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void *bits, const BITMAPINFO *info, UINT colorUse);
// Draws the sw x sh rectangle at (sx, sy) of the image (sy counted from the
// bottom row) into the w x h rectangle at (x, y), nearest pixel; a negative w
// or h mirrors. Answers the source lines, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
                  const BITMAPINFO *info, UINT colorUse, DWORD rop);
// Sets scans startScan to startScan + lines - 1 of bitmap (counted from its
// bottom row) from bits; answers the lines set, 0 on failure.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, const void *bits, const BITMAPINFO *info,
              UINT colorUse);
// A device bitmap the size of header, filled from bits and info with CBM_INIT
// (black otherwise); null on failure.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, const void *bits, const BITMAPINFO *info,
                       UINT colorUse);
// Converts scans of bitmap to the format of info's header (1, 4, 8 or 24 bits;
// BI_RGB, or BI_RLE8 / BI_RLE4 for 8 and 4 bits). A null bits only fills in
// the header's image size and the colour table (and completes a header whose
// bit count is 0). Otherwise writes the colour table and the scans, mapping
// each pixel to the nearest table entry, at most biSizeImage bytes of RLE
// data and never past the memory block holding bits. The table is the palette
// selected into dc when that is not the default palette and fits, else black
// and white, the 16 standard colours or 256 colours spread over all; with
// DIB_PAL_COLORS it holds indices of the selected palette. Answers the scans
// converted, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, void *bits, BITMAPINFO *info, UINT colorUse);

#endif

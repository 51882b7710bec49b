// Basic types of the window-system layer: the integer widths, handles and
// geometry records that every service of the layer takes and returns.
#ifndef GLIMRA_PLATFORM_CORE_TYPES_H
#define GLIMRA_PLATFORM_CORE_TYPES_H

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using ATOM = WORD;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Handles are pointers to the layer's own objects; null means none.
struct WindowObject;
// Distinct incomplete types stop a menu being passed as a window at compile time; the GDI handles
// share GdiObject, so a pen passed as a brush still compiles.
struct MenuObject;
struct DeviceContextObject;
struct GdiObject;
struct AcceleratorObject;
struct MemoryBlockObject;
struct InstanceObject;

using HWND = WindowObject *;
using HMENU = MenuObject *;
using HDC = DeviceContextObject *;
using HGDIOBJ = GdiObject *;
using HBITMAP = GdiObject *;
using HPALETTE = GdiObject *;
using HBRUSH = GdiObject *;
using HPEN = GdiObject *;
using HFONT = GdiObject *;
using HACCEL = AcceleratorObject *;
using HGLOBAL = MemoryBlockObject *;
using HANDLE = void *;
using HINSTANCE = InstanceObject *;
using HICON = void *;
using HCURSOR = void *;

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// Red sits in the low byte, the reverse of Surface pixels: RGB(0x12, 0x34, 0x56) gives 0x00563412,
// while the same colour in a Surface is 0x00123456.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }

// The result is unsigned: a packed coordinate of -5 comes back as 65531 until cast to a signed
// 16-bit type.
constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Both halves widen before the shift, as a promoted WORD of 0x8000 or more would overflow a signed
// int.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  // Going through DWORD zero-extends where LPARAM has 64 bits, so a high word of 0x8000 gives
  // 0x80000000, not a negative value.
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

#endif

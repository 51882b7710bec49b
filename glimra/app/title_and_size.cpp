#include "glimra/app/title_and_size.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "glimra/app/current_image.h"
#include "glimra/app/playback_state.h"
#include "glimra/app/scroll_ranges.h"
#include "glimra/app/viewer_state.h"
#include "glimra/image/dib_model.h"

namespace {

// The part of a path after its last '/', '\' or ':'.
const char *baseName(const char *path) {
  const char *base = path;
  for (const char *p = path; *p; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  }
  return base;
}

const char *compressionSuffix(DWORD compression) {
  if (compression == BI_RGB) return " RGB";
  if (compression == BI_RLE8) return " RLE8";
  return " RLE4";
}

void setImageTitle(HWND window, const BITMAPINFOHEADER &info) {
  char title[kFileNameSize + 96];
  char frame[48];
  playbackTitleSuffix(frame, sizeof frame);
  std::snprintf(title, sizeof title, "%s (%s %dx%dx%d%s)%s", "Glimra", baseName(viewer.fileName),
                static_cast<int>(info.biWidth), static_cast<int>(info.biHeight), info.biBitCount,
                compressionSuffix(info.biCompression), frame);
  SetWindowText(window, title);
}

// Keeps an outer edge of the given length on the screen where it can be.
LONG placeOnScreen(LONG position, LONG length, LONG screen) {
  if (length > screen) return 0;
  if (screen - position < length) return screen - length;
  return position;
}

// The window manager of old kept a sizable window between its smallest
// tracking size and the screen; the window layer here leaves that to us.
LONG trackingLimit(LONG length, LONG smallest, LONG screen) { return std::min(std::max(length, smallest), screen); }

// Sizes the window so that its client area shows width x height; answers
// whether a second sizing was needed because the menu bar wrapped.
bool fitWindowToImage(HWND window, LONG width, LONG height) {
  RECT outer = {0, 0, width, height};
  // The image is to fill the client area; scroll bars come only if it does not fit.
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & ~(WS_HSCROLL | WS_VSCROLL);
  AdjustWindowRect(&outer, style, TRUE);
  // A side the screen cannot hold brings a scroll bar across the other one:
  // room is made for the bar, so that the other side still shows whole.
  const bool tooWide = outer.right - outer.left + 1 > viewer.screenWidth;
  const bool tooTall = outer.bottom - outer.top + 1 > viewer.screenHeight;
  if (tooWide) outer.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (tooTall) outer.right += GetSystemMetrics(SM_CXVSCROLL);
  const LONG outerWidth = outer.right - outer.left + 1;
  const LONG outerHeight = outer.bottom - outer.top + 1;
  RECT now;
  GetWindowRect(window, &now);
  const LONG x = placeOnScreen(now.left, outerWidth, viewer.screenWidth);
  const LONG y = placeOnScreen(now.top, outerHeight, viewer.screenHeight);
  const auto sizeTo = [&](LONG w, LONG h) {
    SetWindowPos(window, nullptr, x, y, trackingLimit(w, GetSystemMetrics(SM_CXMIN), viewer.screenWidth),
                 trackingLimit(h, GetSystemMetrics(SM_CYMIN), viewer.screenHeight), SWP_NOZORDER);
  };
  sizeTo(outerWidth, outerHeight);

  GetWindowRect(window, &now);
  if (now.bottom - now.top != outerHeight) return false;
  RECT client;
  clientSizeWithoutScrollBars(window, &client);
  const LONG clientWidth = client.right - client.left;
  const LONG clientHeight = client.bottom - client.top;
  if (clientHeight >= height) return false;
  sizeTo(outerWidth + (width - clientWidth) + 1, outerHeight + (height - clientHeight) + 1);
  return true;
}

}  // namespace

void updateTitle(HWND window) {
  BITMAPINFOHEADER info;
  if (readDibInfo(viewer.imageHeader, &info)) setImageTitle(window, info);
}

void updateTitleAndSize(HWND window) {
  BITMAPINFOHEADER info;
  if (!readDibInfo(viewer.imageHeader, &info)) return;
  setImageTitle(window, info);
  viewer.shownWidth = info.biWidth;
  viewer.shownHeight = info.biHeight;

  bool secondSizing = false;
  if (IsZoomed(window)) {
    updateScrollRanges(window);
  } else if (IsIconic(window)) {
    return;
  } else {
    secondSizing = fitWindowToImage(window, info.biWidth, info.biHeight);
    // A window already at its limit keeps its size and gets no size message.
    updateScrollRanges(window);
  }
  InvalidateRect(window, nullptr, viewer.optCleanBackground || secondSizing);
}

void showNoImage(HWND window) {
  SetWindowText(window, "Glimra");
  viewer.shownWidth = 0;
  viewer.shownHeight = 0;
  updateScrollRanges(window);
  InvalidateRect(window, nullptr, TRUE);
}

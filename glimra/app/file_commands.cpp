#include "glimra/app/file_commands.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "glimra/app/checker_view.h"
#include "glimra/app/clipboard_commands.h"
#include "glimra/app/file_dialog.h"
#include "glimra/app/image_saving.h"
#include "glimra/app/open_image.h"
#include "glimra/app/save_dib.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"

namespace {

// The open mode fills the low 16 bits and the flags the high 16: mode 1 with flags 2 gives
// 0x20001.
constexpr uint32_t dialogMode(uint16_t openMode, uint16_t flags) {
  return static_cast<uint32_t>(openMode) | (static_cast<uint32_t>(flags) << 16);
}

// The format word the save dialog starts from: the image's own storage and
// depth (never GIF), and the interlace choice last made.
uint16_t currentFormat() {
  // Zeroed first, so a header that cannot be read yields plain RGB with no depth bit.
  BITMAPINFOHEADER info{};
  readDibInfo(viewer.imageHeader, &info);
  uint16_t format = info.biCompression == BI_RLE4   ? kFormatRle4
                    : info.biCompression == BI_RLE8 ? kFormatRle8
                                                    : kFormatRgb;
  switch (info.biBitCount) {
    case 1:
      format |= kFormat1Bpp;
      break;
    case 4:
      format |= kFormat4Bpp;
      break;
    case 8:
      format |= kFormat8Bpp;
      break;
    case 24:
      format |= kFormat24Bpp;
      break;
    default:
      break;
  }
  if (viewer.optInterlaceGif) format |= kFormatInterlace;
  return format;
}

// A pasted picture has no file; it is proposed under a name a file can have.
constexpr const char *kPastedPictureName = "clipboard";

// The name without its extension: a '.' among its last four characters ends it.
void cutExtension(char *name) {
  // "PICTURE.BMP" has 11 characters, so the search starts at index 7, finds the dot and leaves
  // "PICTURE". In "A.JPEG" it starts at index 2, past the dot, and the name stays whole.
  size_t length = std::strlen(name);
  for (size_t i = length > 4 ? length - 4 : 0; i < length; ++i) {
    if (name[i] == '.') {
      name[i] = '\0';
      return;
    }
  }
}

struct Choice {
  uint32_t compression;
  int16_t bitCount;
};

// Starts from the image's own compression and depth, and each bit set in the format word overrides
// one of them. An 8-bit RLE8 image with kFormatRgb and kFormat24Bpp set thus becomes BI_RGB at 24
// bits. GIF counts as BI_RGB here, because its own packing is done by writeGif.
Choice chosenFormat(uint16_t format) {
  BITMAPINFOHEADER info{};
  readDibInfo(viewer.imageHeader, &info);
  Choice choice{info.biCompression, static_cast<int16_t>(info.biBitCount)};
  if ((format & (kFormatRgb | kFormatGif)) != 0) choice.compression = BI_RGB;
  if ((format & kFormatRle4) != 0) choice.compression = BI_RLE4;
  if ((format & kFormatRle8) != 0) choice.compression = BI_RLE8;
  const std::pair<uint16_t, int16_t> depths[] = {
      {kFormat1Bpp, 1}, {kFormat4Bpp, 4}, {kFormat8Bpp, 8}, {kFormat24Bpp, 24}};
  for (auto [bit, bits] : depths) {
    if ((format & bit) != 0) choice.bitCount = bits;
  }
  return choice;
}

// The name Save proposes: the current one without its extension.
void proposedName(char *name, size_t size) {
  const bool pasted = std::strcmp(viewer.fileName, kClipboardName) == 0;
  std::snprintf(name, size, "%s", pasted ? kPastedPictureName : viewer.fileName);
  cutExtension(name);
}

// Writes imageDib to the current file name in the chosen format; false once
// the warning was shown.
bool writeChosenFormat(uint16_t format) {
  if ((format & kFormatGif) != 0) {
    viewer.optInterlaceGif = (format & kFormatInterlace) != 0;
    if (writeGif(viewer.fileName, viewer.imageDib, viewer.optInterlaceGif, viewer.transparentIndex)) return true;
    showWarning("Unable to save GIF File");
    return false;
  }
  if (writeBmp(viewer.fileName, viewer.imageDib)) return true;
  showWarning("Unable to save the specified file");
  return false;
}

// A BMP keeps no transparent colour: the picture saved as one is shown as
// the file holds it, that palette slot's colour instead of the checkerboard.
void showWithoutTransparentColour(HWND window) {
  if (viewer.transparentIndex < 0) return;
  viewer.transparentIndex = -1;
  refreshCheckerView();
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

void openFileCommand(HWND window) {
  char chosen[kFileNameSize];
  std::snprintf(chosen, sizeof chosen, "%s", viewer.fileName);
  if (fileDialog(window, "Select a file to display", dialogMode(OF_EXIST, kMustExist | kNoFormatPanel), kImagePatterns,
                 chosen, sizeof chosen, nullptr) <= 0) {
    return;
  }
  openNamedFile(window, chosen);
}

void openNamedFile(HWND window, const char *name) {
  std::snprintf(viewer.fileName, sizeof viewer.fileName, "%s", name);
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (openImage(window)) {
    InvalidateRect(window, nullptr, FALSE);
  } else {
    showNoImage(window);
  }
  SetCursor(previous);
}

int16_t saveFileCommand(HWND window) {
  if (!viewer.imageLoaded) return 0;
  uint16_t format = currentFormat();
  char chosen[kFileNameSize];
  proposedName(chosen, sizeof chosen);
  if (fileDialog(window, "Select File to save image to", dialogMode(OF_EXIST, kNoPatternInName | kSaving),
                 kImagePatterns, chosen, sizeof chosen, &format) == 0) {
    return 0;
  }
  Choice choice = chosenFormat(format);
  // An image drawn from its file is read from it while the name is still
  // its own.
  const HGLOBAL before = viewer.imageDib;
  HGLOBAL prepared = prepareSaveDib(choice.compression, choice.bitCount);
  // A converted picture has other colours: its transparent colour is gone.
  if (prepared != before) viewer.transparentIndex = -1;
  if (prepared == nullptr) {
    showWarning("Unable to save the specified file");
    return 0;
  }
  char previousName[kFileNameSize];
  std::snprintf(previousName, sizeof previousName, "%s", viewer.fileName);
  std::snprintf(viewer.fileName, sizeof viewer.fileName, "%s", chosen);
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // The title names the file that holds the picture shown: the new one once
  // it was written, else still the old one.
  if (writeChosenFormat(format)) {
    if ((format & kFormatGif) == 0) showWithoutTransparentColour(window);
    updateTitle(window);
  } else {
    std::snprintf(viewer.fileName, sizeof viewer.fileName, "%s", previousName);
  }
  SetCursor(previous);
  return 1;
}

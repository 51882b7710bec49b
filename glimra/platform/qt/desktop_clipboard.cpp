/*
 * Joins the layer's clipboard to the desktop's in both directions. Outward, an OfferedMimeData
 * object stands on the desktop clipboard and renders the layer's data when a program asks for it.
 * Inward, contents set by others are reported as a takeover and turned into layer blocks on
 * request. The class of the object on the clipboard tells own contents from foreign ones, which
 * keeps the layer from reading its own offer back. keepClipboardAfterLayer() has to run while the
 * layer's data can still be read, as it replaces the offer with finished bytes.
 */
#include "glimra/platform/qt/desktop_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "glimra/platform/core/dib_format.h"
#include "glimra/platform/core/gdi_object.h"
#include "glimra/platform/core/host.h"
#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/user.h"

namespace glimra::qt {

using namespace glimra::platform;

namespace {

constexpr const char *kPngMimeType = "image/png";
constexpr const char *kBmpMimeType = "image/bmp";
// Pictures pasted from other programs are refused past this many bytes of
// pixels (the viewer's own limit for a block).
constexpr uint64_t kMaxPastedPixelBytes = 256u * 1024 * 1024;
// At this limit a 32-bit picture takes 65535 * 65535 * 4 = 17179344900 bytes, past 32 bits, which
// is why sizes are reckoned in uint64_t.
constexpr int kMaxPastedSide = 65535;

// The bytes of a DIB block that its header accounts for: header, colour
// table and pixels; 0 when the header is unusable or the block too short.
uint64_t dibExtent(const BITMAPINFO *info, uint64_t blockSize) {
  DibLayout layout;
  // The size is tested first, so that a block shorter than a header is not read. Core-style tables
  // are refused because the sum below counts four bytes for each colour.
  if (blockSize < sizeof(BITMAPINFOHEADER) || !readDibLayout(info, layout) || layout.coreTable) return 0;
  // Uncompressed sizes follow from the dimensions: 10 by 10 at 24 bits has rows of 30 bytes padded
  // to 32, so 320 bytes of pixels and 360 with a 40-byte header. Compressed ones depend on the
  // size the header states.
  uint64_t pixels =
      layout.compression == BI_RGB ? uint64_t{layout.stride} * static_cast<uint64_t>(layout.height) : layout.sizeImage;
  uint64_t extent = uint64_t{info->bmiHeader.biSize} + uint64_t{layout.tableEntries} * 4 + pixels;
  return extent <= blockSize ? extent : 0;
}

// Gives a copy, so the bytes outlive the lock; empty when the block cannot be locked.
QByteArray blockBytes(HGLOBAL block) {
  const void *p = GlobalLock(block);
  if (p == nullptr) return {};
  QByteArray bytes(static_cast<const char *>(p), static_cast<qsizetype>(GlobalSize(block)));
  GlobalUnlock(block);
  return bytes;
}

// The new block belongs to the caller. Being moveable, it has to be locked to reach its bytes.
HGLOBAL blockOf(const QByteArray &bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  if (block == nullptr) return nullptr;
  std::memcpy(GlobalLock(block), bytes.constData(), static_cast<size_t>(bytes.size()));
  GlobalUnlock(block);
  return block;
}

HGLOBAL offeredDib() { return static_cast<HGLOBAL>(clipboardDataForDesktop(CF_DIB)); }

// A BMP file: the file header, then the block as it is (colour table and
// compression kept).
QByteArray bmpFileOf(HGLOBAL dib) {
  QByteArray block = blockBytes(dib);
  uint64_t extent =
      dibExtent(reinterpret_cast<const BITMAPINFO *>(block.constData()), static_cast<uint64_t>(block.size()));
  if (extent == 0) return {};
  // A block may be larger than its picture; the surplus is cut so that the file ends where its
  // header says.
  block.truncate(static_cast<qsizetype>(extent));
  DibLayout layout;
  // Read again because the first reading took place inside dibExtent(), which hands back only the
  // size.
  readDibLayout(reinterpret_cast<const BITMAPINFO *>(block.constData()), layout);
  const auto *header = reinterpret_cast<const BITMAPINFOHEADER *>(block.constData());
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(sizeof file + extent);
  // Where the pixels start, counted from the start of the file: 14 + 40 = 54 for a 24-bit picture
  // without a table, 14 + 40 + 1024 = 1078 with 256 colours.
  file.bfOffBits = static_cast<DWORD>(sizeof file + header->biSize + layout.tableEntries * 4);
  QByteArray out(reinterpret_cast<const char *>(&file), sizeof file);
  return out + block;
}

// The pixels the block shows, as the layer draws them.
QImage imageOf(HGLOBAL dib) {
  auto *info = static_cast<const BITMAPINFO *>(GlobalLock(dib));
  if (info == nullptr) return {};
  QImage image;
  DibLayout layout;
  // The extent is checked before the bitmap is made, so that drawing does not read pixels past the
  // end of the block.
  if (dibExtent(info, GlobalSize(dib)) != 0 && readDibLayout(info, layout)) {
    const BYTE *bits = layout.table + layout.tableEntries * 4;
    HBITMAP bitmap = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    // No bitmap leaves the image null, which offeredPng() turns into empty data.
    if (BitmapObject *b = asBitmap(bitmap)) {
      const Surface &s = b->surface;
      image = QImage(s.width, s.height, QImage::Format_RGB32);
      for (int y = 0; y < s.height; ++y)
        std::memcpy(image.scanLine(y), &s.pixels[static_cast<size_t>(y) * s.width], static_cast<size_t>(s.width) * 4);
    }
    DeleteObject(bitmap);
  }
  GlobalUnlock(dib);
  return image;
}

// The pixels and opacities of a CF_DIBV5 block; null for a block that is
// not one.
QImage imageWithOpacityOf(HGLOBAL dib) {
  const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
  if (header == nullptr) return {};
  QImage image;
  // A zero or negative side makes this 0, which the test below refuses, so top-down blocks are not
  // taken.
  const uint64_t bytes =
      4 * uint64_t(header->biWidth > 0 ? header->biWidth : 0) * uint64_t(header->biHeight > 0 ? header->biHeight : 0);
  if (header->biSize == sizeof(BITMAPINFOHEADER) && header->biBitCount == 32 && header->biCompression == BI_RGB &&
      bytes != 0 && header->biWidth <= kMaxPastedSide && header->biHeight <= kMaxPastedSide &&
      sizeof(BITMAPINFOHEADER) + bytes <= GlobalSize(dib)) {
    const int w = header->biWidth, h = header->biHeight;
    image = QImage(w, h, QImage::Format_ARGB32);
    const auto *rows = reinterpret_cast<const uint8_t *>(header + 1);
    // The block's rows run from the bottom up: in a picture three rows high, image row 0 comes
    // from stored row 2.
    for (int y = 0; y < h; ++y)
      std::memcpy(image.scanLine(y), rows + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
  }
  GlobalUnlock(dib);
  return image;
}

bool offersOpacity() {
  for (UINT format : clipboardFormats()) {
    if (format == CF_DIBV5) return true;
  }
  return false;
}

// A PNG of the clipboard's picture, with its transparent pixels when it has
// them.
QByteArray offeredPng() {
  // If CF_DIBV5 is offered it alone decides: a block that imageWithOpacityOf() refuses gives an
  // empty PNG, not one made from CF_DIB.
  QImage image = offersOpacity() ? imageWithOpacityOf(static_cast<HGLOBAL>(clipboardDataForDesktop(CF_DIBV5)))
                                 : imageOf(offeredDib());
  if (image.isNull()) return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QByteArray paletteBytes() {
  auto palette = static_cast<HPALETTE>(clipboardDataForDesktop(CF_PALETTE));
  // Called without a buffer, it gives the number of entries, which then sizes the buffer for the
  // second call.
  UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0) return {};
  std::vector<PALETTEENTRY> entries(count);
  GetPaletteEntries(palette, 0, count, entries.data());
  return QByteArray(reinterpret_cast<const char *>(entries.data()),
                    static_cast<qsizetype>(count * sizeof(PALETTEENTRY)));
}

// What we offer under a type, made from the clipboard's data now.
QByteArray renderedAs(const QString &type) {
  if (type == QLatin1String(kDibMimeType)) return blockBytes(offeredDib());
  if (type == QLatin1String(kPaletteMimeType)) return paletteBytes();
  if (type == QLatin1String(kPngMimeType)) return offeredPng();
  if (type == QLatin1String(kBmpMimeType)) return bmpFileOf(offeredDib());
  return {};
}

QStringList offeredTypes() {
  QStringList types;
  for (UINT format : clipboardFormats()) {
    // One picture is offered under three types. CF_DIBV5 adds no type of its own; it only changes
    // how the PNG is made.
    if (format == CF_DIB) types << kDibMimeType << kPngMimeType << kBmpMimeType;
    if (format == CF_PALETTE) types << kPaletteMimeType;
  }
  return types;
}

// The layer's contents on the desktop: every type is rendered only when
// some program asks for it.
class OfferedMimeData : public QMimeData {
 public:
  // Worked out anew at each call, so the offer follows what the layer's clipboard holds at that
  // moment.
  QStringList formats() const override { return offeredTypes(); }
  bool hasFormat(const QString &type) const override { return offeredTypes().contains(type); }

 protected:
  QVariant retrieveData(const QString &type, QMetaType) const override {
    QByteArray data = renderedAs(type);
    // An invalid QVariant tells Qt that there is no data, for unknown types and failed renderings
    // alike.
    return data.isEmpty() ? QVariant() : QVariant(data);
  }
};

QClipboard *desktop() { return QGuiApplication::clipboard(); }

bool showsOurContents() { return dynamic_cast<const OfferedMimeData *>(desktop()->mimeData()) != nullptr; }

// Null both for an empty clipboard and for our own offer. The object belongs to the clipboard and
// may go when its contents change, so callers use it at once and do not keep it.
const QMimeData *foreignData() {
  const QMimeData *data = desktop()->mimeData();
  return data != nullptr && dynamic_cast<const OfferedMimeData *>(data) == nullptr ? data : nullptr;
}

// Our own block, when it holds a picture the header accounts for.
HGLOBAL dibFromOwnType(const QByteArray &bytes) {
  if (dibExtent(reinterpret_cast<const BITMAPINFO *>(bytes.constData()), static_cast<uint64_t>(bytes.size())) == 0)
    return nullptr;
  return blockOf(bytes);
}

// Lowest byte first: the colour 0x00336699 is stored as 99 66 33 00, the blue, green, red, zero
// order of a DIB colour table.
void putLittleEndian(QByteArray &out, qsizetype at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// Another program's picture as a DIB: 8 bits with a table of its colours
// when it has at most 256, else 24 bits.
HGLOBAL dibFromImage(const QImage &picture) {
  if (picture.isNull() || picture.width() > kMaxPastedSide || picture.height() > kMaxPastedSide) return nullptr;
  QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  std::unordered_map<uint32_t, uint32_t> indexOf;
  std::vector<uint32_t> colours;
  // Both loops stop at the 257th colour, which already settles that a table will not do, so a
  // photograph is seldom scanned whole.
  for (int y = 0; y < h && colours.size() <= 256; ++y) {
    const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
    for (int x = 0; x < w && colours.size() <= 256; ++x) {
      uint32_t c = row[x] & 0xFFFFFF;
      // A new colour gets the table size before it is added as its index: 0, then 1, and so on. A
      // colour seen before changes nothing.
      if (indexOf.emplace(c, static_cast<uint32_t>(colours.size())).second) colours.push_back(c);
    }
  }
  const bool indexed = colours.size() <= 256;
  const int bits = indexed ? 8 : 24;
  const uint64_t stride = dibStride(w, bits);
  // The limit applies to the padded rows: 10000 by 10000 takes 300000000 bytes at 24 bits and is
  // refused, but 100000000 with a colour table and is accepted.
  if (stride * static_cast<uint64_t>(h) > kMaxPastedPixelBytes) return nullptr;
  const size_t tableBytes = indexed ? colours.size() * 4 : 0;
  QByteArray dib(static_cast<qsizetype>(sizeof(BITMAPINFOHEADER) + tableBytes + stride * static_cast<uint64_t>(h)),
                 '\0');
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biSizeImage = static_cast<DWORD>(stride * static_cast<uint64_t>(h));
  // The table holds just the colours found, so its true length must be stated; 0 would mean a full
  // 256 at 8 bits and shift where the pixels begin.
  header.biClrUsed = header.biClrImportant = indexed ? static_cast<DWORD>(colours.size()) : 0;
  std::memcpy(dib.data(), &header, sizeof header);
  for (size_t i = 0; i < (indexed ? colours.size() : 0); ++i)
    putLittleEndian(dib, static_cast<qsizetype>(sizeof header + 4 * i), colours[i], 4);
  char *pixels = dib.data() + sizeof header + tableBytes;
  for (int y = 0; y < h; ++y) {
    // DIB rows run from the bottom up, so the last image row is written first.
    const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(h - 1 - y));
    char *out = pixels + stride * static_cast<uint64_t>(y);
    for (int x = 0; x < w; ++x) {
      uint32_t c = row[x] & 0xFFFFFF;
      if (indexed) {
        // With a table the scan above ran to the end, so each colour has its index here.
        out[x] = static_cast<char>(indexOf[c]);
      } else {
        out[3 * x] = static_cast<char>(c);
        out[3 * x + 1] = static_cast<char>(c >> 8);
        out[3 * x + 2] = static_cast<char>(c >> 16);
      }
    }
  }
  return blockOf(dib);
}

HPALETTE paletteFromOwnType(const QByteArray &bytes) {
  const size_t count = static_cast<size_t>(bytes.size()) / sizeof(PALETTEENTRY);
  // Refuses an empty palette, one of more than 256 entries and bytes that end within an entry;
  // with four-byte entries, 1024 bytes is the largest accepted.
  if (count == 0 || count > 256 || bytes.size() % sizeof(PALETTEENTRY) != 0) return nullptr;
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto *lp = reinterpret_cast<LOGPALETTE *>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(count);
  std::memcpy(lp->palPalEntry, bytes.constData(), static_cast<size_t>(bytes.size()));
  return CreatePalette(lp);
}

// Kept so that keepClipboardAfterLayer() can stop the reports.
QMetaObject::Connection following;

}  // namespace

void connectDesktopClipboard() {
  // The signal also comes when we place our own offer, which must not count as a takeover, hence
  // the test.
  following = QObject::connect(desktop(), &QClipboard::dataChanged, [] {
    if (!showsOurContents()) reportClipboardTakenOver();
  });
  // Whatever the desktop held before we started stands for the clipboard.
  if (!showsOurContents()) reportClipboardTakenOver();
}

// The clipboard takes ownership of the object. Nothing is rendered yet.
void offerClipboardToDesktop() { desktop()->setMimeData(new OfferedMimeData); }

// Looks at the types only, without converting. desktopClipboardData() can still return null after
// a true here, for example for a picture over the size limits.
bool desktopClipboardHas(UINT format) {
  const QMimeData *data = foreignData();
  if (data == nullptr) return false;
  if (format == CF_DIB) return data->hasFormat(kDibMimeType) || data->hasImage();
  if (format == CF_PALETTE) return data->hasFormat(kPaletteMimeType);
  return false;
}

HANDLE desktopClipboardData(UINT format) {
  const QMimeData *data = foreignData();
  if (data == nullptr) return nullptr;
  if (format == CF_PALETTE) return paletteFromOwnType(data->data(kPaletteMimeType));
  if (format != CF_DIB) return nullptr;
  // Our own type comes first because it carries the block over unchanged, colour table and
  // compression included. If its header does not fit its size, the general picture is tried
  // instead.
  if (data->hasFormat(kDibMimeType)) {
    if (HGLOBAL dib = dibFromOwnType(data->data(kDibMimeType))) return dib;
  }
  return data->hasImage() ? dibFromImage(qvariant_cast<QImage>(data->imageData())) : nullptr;
}

void keepClipboardAfterLayer() {
  // Disconnected first: the plain QMimeData set below is not an OfferedMimeData, so it would be
  // reported as a takeover by another program.
  QObject::disconnect(following);
  // Contents placed by another program are left as they are.
  if (!showsOurContents()) return;
  auto *kept = new QMimeData;
  for (const QString &type : offeredTypes()) {
    QByteArray data = renderedAs(type);
    if (!data.isEmpty()) kept->setData(type, data);
  }
  // Comes after all types are rendered, since it replaces the offer. The kept bytes no longer
  // depend on the layer.
  desktop()->setMimeData(kept);
}

}  // namespace glimra::qt

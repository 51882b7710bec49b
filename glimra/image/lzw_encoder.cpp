#include "glimra/image/lzw_encoder.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// One slot of the string table: the string's prefix code and last pixel
// (bits 12-31) and its code (bits 0-11); 0 marks an empty slot, as no
// string ever gets a code below 4. Where a string is kept never changes
// which codes are written.
using Slot = uint32_t;

struct HashTable {
  Slot slots[kLzwHashSlots];
};

// Codes waiting to be written, least significant bit first; written out as
// a sub-block of 254 or 255 bytes once 2032 bits are held.
struct BitPacker {
  uint8_t bytes[264];
  int bits;
};

struct Compressor {
  HashTable *table;
  BitPacker packer;
  GifOutput *out;
  int clear;
  int end;
  int nextFree;
  int width;
  int limit;
  int initialWidth;
};

}  // namespace

static void writeSubBlock(GifOutput &out, const uint8_t *bytes, int count) {
  putGifByte(out, static_cast<uint8_t>(count));
  putGifBytes(out, bytes, count);
}

// Writes the packer's whole bytes (254 or 255) as one sub-block and keeps
// the bits left over.
[[gnu::noinline]] static void writeWholeBytes(Compressor &c) {
  BitPacker &p = c.packer;
  const int whole = p.bits >> 3;
  writeSubBlock(*c.out, p.bytes, whole);
  p.bytes[0] = p.bytes[whole];
  std::memset(p.bytes + 1, 0, static_cast<size_t>(whole));
  p.bits &= 7;
}

static inline void emitCode(Compressor &c, int code) {
  BitPacker &p = c.packer;
  if (p.bits >= 2032) writeWholeBytes(c);
  // The bytes past the held bits are zero, so a code is or-ed in whole.
  uint8_t *at = p.bytes + (p.bits >> 3);
  uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word |= static_cast<uint32_t>(code) << (p.bits & 7);
  std::memcpy(at, &word, sizeof word);
  p.bits += c.width;
}

// Writes what the packer holds as sub-blocks of at most 255 bytes.
static void flushPacker(Compressor &c) {
  int count = (c.packer.bits + 7) / 8;
  const uint8_t *bytes = c.packer.bytes;
  while (count > 0) {
    const int chunk = count > 255 ? 255 : count;
    writeSubBlock(*c.out, bytes, chunk);
    bytes += chunk;
    count -= chunk;
  }
}

// The first codes again, at the first width; the slots are emptied apart.
static void restartCodes(Compressor &c) {
  c.nextFree = c.clear + 2;
  c.width = c.initialWidth;
  c.limit = 1 << c.width;
}

static void resetTable(Compressor &c) {
  restartCodes(c);
  std::memset(c.table->slots, 0, sizeof c.table->slots);
}

static inline uint32_t stringKey(int current, int pixel) {
  return (static_cast<uint32_t>(current) << 8) | static_cast<uint32_t>(pixel);
}

// Scattered values below kLzwHashSlots, one per pixel value.
static constexpr auto kPixelScatter = [] {
  std::array<uint16_t, 256> scatter = {};
  uint32_t state = 0x9E3779B9u;
  for (uint16_t &value : scatter) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    value = static_cast<uint16_t>(state & (kLzwHashSlots - 1));
  }
  return scatter;
}();

// The slot holding key, or the empty slot where it goes. The look-up starts
// from the prefix's own slot (or root code) as it stands, its code and the
// low bits of its key, scattered by the pixel: one operation for the next
// look-up to wait for.
static inline int findSlot(const HashTable &t, uint32_t prefix, int pixel, uint32_t key) {
  int h = static_cast<int>((prefix ^ kPixelScatter[pixel]) & (kLzwHashSlots - 1));
  for (;;) {
    const Slot slot = t.slots[h];
    if (slot == 0 || (slot >> 12) == key) return h;
    h = (h + 1) & (kLzwHashSlots - 1);
  }
}

// After a miss: the string gets the next code while there is one, and the
// width grows (or the table starts over) when the codes reach the limit.
static void addString(Compressor &c, int slot, uint32_t key) {
  int given = 4096;
  if (c.nextFree <= 4095) {
    given = c.nextFree++;
    c.table->slots[slot] = (key << 12) | static_cast<uint32_t>(given);
  }
  if (given != c.limit) return;
  if (c.width < 12) {
    ++c.width;
    c.limit *= 2;
  } else {
    emitCode(c, c.clear);
    resetTable(c);
  }
}

template <int kBits>
static inline int pixelAt(const uint8_t *row, int x) {
  if (kBits == 8) return row[x];
  if (kBits == 4) return (row[x >> 1] >> ((~x & 1) << 2)) & 15;
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// What compressRows holds before the first pixel.
constexpr uint32_t kNoString = 0xFFFFFFFF;

static inline int codeOf(uint32_t string) { return static_cast<int>(string & 0xFFF); }

// Compresses the rows of source in file order; string is the string matched
// so far: its slot, or a root code (kNoString before the first pixel).
template <int kBits>
static void compressRows(Compressor &c, GifPixelSource &source, uint32_t &string) {
  const HashTable &table = *c.table;
  while (nextSourceRow(source)) {
    const uint8_t *row = source.cursor;
    int x = 0;
    if (string == kNoString) string = static_cast<uint32_t>(pixelAt<kBits>(row, x++));
    for (; x < source.width; ++x) {
      const int pixel = pixelAt<kBits>(row, x);
      const uint32_t key = stringKey(codeOf(string), pixel);
      const int slot = findSlot(table, string, pixel, key);
      if (table.slots[slot] != 0) {
        string = table.slots[slot];
        continue;
      }
      emitCode(c, codeOf(string));
      addString(c, slot, key);
      string = static_cast<uint32_t>(pixel);
    }
  }
}

int compressLzw(int minCodeSize, GifPixelSource &source, GifOutput &out) {
  if (minCodeSize == 1) minCodeSize = 2;
  if (minCodeSize < 2 || minCodeSize > 9) return -3;
  // Zeroed as it comes: the system's fresh pages cost nothing until a
  // string lands on them, which spares a small picture most of the table.
  auto *table = static_cast<HashTable *>(std::calloc(1, sizeof(HashTable)));
  if (!table) return -2;
  Compressor c = {};
  c.table = table;
  c.out = &out;
  c.clear = 1 << minCodeSize;
  c.end = c.clear + 1;
  c.initialWidth = minCodeSize + 1;
  putGifByte(out, static_cast<uint8_t>(minCodeSize));
  restartCodes(c);
  emitCode(c, c.clear);

  uint32_t string = kNoString;
  if (source.bitCount == 8)
    compressRows<8>(c, source, string);
  else if (source.bitCount == 4)
    compressRows<4>(c, source, string);
  else
    compressRows<1>(c, source, string);
  if (string != kNoString) emitCode(c, codeOf(string));
  emitCode(c, c.end);
  flushPacker(c);
  putGifByte(out, 0);
  std::free(table);
  return 0;
}

#include "glimra/image/gif_code_reader.h"

void startCodeReader(GifCodeReader &r, GifByteReader &bytes) {
  r.bytes = &bytes;
  r.next = r.data;
  r.end = r.data;
  r.dataEnded = false;
  r.bits = 0;
  r.count = 0;
}

// Refills the byte reader's buffer from the file, leaving its first byte
// unread; false at the end of the file (which the byte reader reports).
static bool refillFromFile(GifByteReader &b) {
  refillByteReader(b);
  if (b.endOfFile) return false;
  --b.position;
  ++b.count;
  return true;
}

// Moves the data bytes that the byte reader's buffer holds into the empty
// data buffer, reading the file only while none were moved; false when none
// could be had.
static bool fillData(GifCodeReader &r) {
  GifByteReader &b = *r.bytes;
  uint8_t *to = r.data;
  uint8_t *const limit = r.data + kGifCodeData;
  while (!r.dataEnded && to < limit) {
    if (b.count == 0 && (to > r.data || b.endOfFile || !refillFromFile(b))) break;
    if (b.subBlockLeft == 0) {
      const uint8_t length = b.buffer[b.position++];
      --b.count;
      r.dataEnded = length == 0;
      b.subBlockLeft = length;
      continue;
    }
    int n = b.subBlockLeft < b.count ? b.subBlockLeft : b.count;
    if (n > limit - to) n = static_cast<int>(limit - to);
    std::memcpy(to, b.buffer + b.position, static_cast<size_t>(n));
    to += n;
    b.position += n;
    b.count -= n;
    b.subBlockLeft -= n;
  }
  r.next = r.data;
  r.end = to;
  return to > r.data;
}

bool refillCodes(GifCodeReader &r, int width) {
  for (;;) {
    while (r.count <= 56 && r.next < r.end) {
      r.bits |= static_cast<uint64_t>(*r.next++) << r.count;
      r.count += 8;
    }
    if (r.count >= width) return true;
    if (!fillData(r)) {
      if (r.dataEnded) r.bytes->error = kGifDataEnded;
      return false;
    }
  }
}

void skipRemainingData(GifCodeReader &r) {
  r.next = r.end;
  if (!r.dataEnded) skipSubBlocks(*r.bytes);
}

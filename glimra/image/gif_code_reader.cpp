/*
 * Works in two stages: fillData strips the length bytes while copying the source's bytes into
 * data, and refillCodes moves those into the 64-bit bits. The copying runs ahead of the codes, so
 * the source stands past the code last read; subBlockLeft and dataEnded record where it stands
 * among the sub-blocks.
 */
#include "glimra/image/gif_code_reader.h"

#include "glimra/image/gif_blocks.h"

void startCodeReader(GifCodeReader &r, GifSource &source) {
  r.source = &source;
  r.next = r.data;
  r.end = r.data;
  r.subBlockLeft = 0;
  r.dataEnded = false;
  r.bits = 0;
  r.count = 0;
}

// Moves the data bytes that the source holds into the empty data buffer,
// reading more only while none were moved; false when none could be had.
static bool fillData(GifCodeReader &r) {
  GifSource &s = *r.source;
  uint8_t *to = r.data;
  uint8_t *const limit = r.data + kGifCodeData;
  while (!r.dataEnded && to < limit) {
    if (s.next == s.end && (to > r.data || !refillGifSource(s))) break;
    if (r.subBlockLeft == 0) {
      const uint8_t length = *s.next++;
      r.dataEnded = length == 0;
      r.subBlockLeft = length;
      continue;
    }
    int n = r.subBlockLeft;
    if (n > s.end - s.next) n = static_cast<int>(s.end - s.next);
    if (n > limit - to) n = static_cast<int>(limit - to);
    std::memcpy(to, s.next, static_cast<size_t>(n));
    to += n;
    s.next += n;
    r.subBlockLeft -= n;
  }
  r.next = r.data;
  r.end = to;
  return to > r.data;
}

bool refillCodes(GifCodeReader &r, int width) {
  for (;;) {
    // Up to 56 bits held, one more byte still fits in the 64.
    while (r.count <= 56 && r.next < r.end) {
      r.bits |= static_cast<uint64_t>(*r.next++) << r.count;
      r.count += 8;
    }
    if (r.count >= width) return true;
    if (!fillData(r)) return false;
  }
}

bool skipRemainingData(GifCodeReader &r) {
  // What is buffered has already left the source, so only subBlockLeft bytes remain to pass over
  // there.
  r.next = r.end;
  if (r.dataEnded) return true;
  return skipGifBytes(*r.source, static_cast<uint64_t>(r.subBlockLeft)) &&
         skipGifSubBlocks(*r.source) == GifStatus::kDone;
}

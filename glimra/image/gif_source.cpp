/*
 * Serves GIF bytes from a span or a reader through one window, held to end, in which next marks
 * how far the caller has got. Reads, skips and seeks use the window first and turn to the reader
 * when it cannot satisfy them. endOffset moves with each refill, so a place in the window converts
 * to a file offset.
 */
#include "glimra/image/gif_source.h"

#include <cstring>

void startMemorySource(GifSource &source, const uint8_t *bytes, size_t size) {
  source.reader = nullptr;
  source.buffer.reset();
  source.held = bytes;
  source.next = bytes;
  source.end = bytes + size;
  source.endOffset = size;
}

void startReaderSource(GifSource &source, GifReader &reader) {
  source.reader = &reader;
  if (!source.buffer) source.buffer = std::make_unique_for_overwrite<uint8_t[]>(kGifSourceBuffer);  // each read fills what it uses
  source.held = source.buffer.get();
  source.next = source.held;
  source.end = source.held;
  source.endOffset = 0;
}

bool refillGifSource(GifSource &source) {
  if (!source.reader) return false;
  // This overwrites the buffer from its start, so untaken bytes are lost; the callers here refill
  // once next has reached end.
  const size_t got = source.reader->read(source.buffer.get(), kGifSourceBuffer);
  if (got == 0) return false;
  source.next = source.held;
  source.end = source.held + got;
  source.endOffset += got;
  return true;
}

bool readGifBytes(GifSource &source, uint8_t *to, size_t count) {
  while (count > 0) {
    if (source.next == source.end && !refillGifSource(source)) return false;
    const size_t held = static_cast<size_t>(source.end - source.next);
    const size_t piece = count < held ? count : held;
    std::memcpy(to, source.next, piece);
    source.next += piece;
    to += piece;
    count -= piece;
  }
  return true;
}

bool skipGifBytes(GifSource &source, uint64_t count) {
  for (;;) {
    const auto held = static_cast<uint64_t>(source.end - source.next);
    if (count <= held) {
      source.next += count;
      return true;
    }
    // Far ahead a reader seeks; near by it reads on, which a pipe can too.
    if (count - held > kGifSourceBuffer) return seekGifSource(source, gifOffset(source) + count);
    count -= held;
    source.next = source.end;
    if (!refillGifSource(source)) return false;
  }
}

bool seekGifSource(GifSource &source, uint64_t offset) {
  // After two full refills endOffset is 131072 and heldFrom 65536, so offset 70000 becomes held +
  // 4464 without a seek.
  const uint64_t heldFrom = source.endOffset - static_cast<uint64_t>(source.end - source.held);
  if (offset >= heldFrom && offset <= source.endOffset) {
    source.next = source.held + (offset - heldFrom);
    return true;
  }
  if (!source.reader || !source.reader->seek(offset)) return false;
  // Empties the window, so the next read refills from the new offset.
  source.next = source.held;
  source.end = source.held;
  source.endOffset = offset;
  return true;
}

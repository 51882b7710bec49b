// The bytes a GIF is read from: a span in memory, or a reader (a file, a
// pipe) that fills a 64 KiB buffer with large reads. Offsets count from the
// first byte of the GIF.
#ifndef GLIMRA_IMAGE_GIF_SOURCE_H
#define GLIMRA_IMAGE_GIF_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr size_t kGifSourceBuffer = 65536;

// What a reader-backed source reads through.
class GifReader {
 public:
  virtual ~GifReader() = default;
  // Reads up to size next bytes into to: the count read, 0 at the end or on
  // an error.
  virtual size_t read(uint8_t *to, size_t size) = 0;
  // Moves to offset; false when the reader cannot.
  virtual bool seek(uint64_t offset) = 0;
};

struct GifSource {
  const uint8_t *next = nullptr;  // the bytes held and not yet taken
  const uint8_t *end = nullptr;
  const uint8_t *held = nullptr;  // the first byte held (the span, or the buffer)
  uint64_t endOffset = 0;         // the offset of end
  GifReader *reader = nullptr;    // null for a span
  std::unique_ptr<uint8_t[]> buffer;
};

// Reads size bytes at bytes, which must outlive the reading.
void startMemorySource(GifSource &source, const uint8_t *bytes, size_t size);
// Reads through reader, which stands at offset 0 and must outlive the reading.
void startReaderSource(GifSource &source, GifReader &reader);

// The offset of the next byte.
inline uint64_t gifOffset(const GifSource &source) {
  return source.endOffset - static_cast<uint64_t>(source.end - source.next);
}

// Holds more bytes after end (the ones before are let go); false at the end
// of the bytes.
bool refillGifSource(GifSource &source);

// Copies the next count bytes to to; false when the bytes end first.
bool readGifBytes(GifSource &source, uint8_t *to, size_t count);

// Passes over count bytes; false when the bytes end first.
bool skipGifBytes(GifSource &source, uint64_t count);

// Moves to offset; false when it lies past the end or the reader cannot seek.
bool seekGifSource(GifSource &source, uint64_t offset);

#endif

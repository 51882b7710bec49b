// Decoding GIF frames from bytes: every way of keeping the rows gives the
// same pixels in the same row order, frames decode in any order, pauses
// come on the sink's rhythm and can stop the work, and each fault ends the
// decode with its reason.
#include "glimra/image/gif_frame_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "glimra/image/interlace.h"
#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/gif_sources.h"
#include "glimra/image/support/reference_lzw.h"

using namespace imagetest;

namespace {

// Long runs and noise, so that strings grow long and run across rows.
std::vector<uint8_t> pattern(int width, int height, int colours, int seed) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) {
    const int y = i / width;
    // Every third row holds runs of 40 equal pixels, the others noise. At width 37, row 3 covers
    // pixels 111 to 147 and so changes value once, at pixel 120. The seed alters only the noisy
    // rows.
    const int value = y % 3 == 0 ? (i / 40) : (i * 7 + seed * 13 + (i * i) % 11);
    pixels.push_back(static_cast<uint8_t>(value % colours));
  }
  return pixels;
}

// How a test keeps the rows: in its own frame memory (the step between
// rows given), or as the decoder hands them over.
struct Collected {
  std::vector<uint8_t> pixels;
  std::vector<int> order;  // rows in the order they were ready
  std::vector<int> partial;  // counts of rows handed over unfinished
  // Must be set before the first row arrives, since collect uses it both to place a row and to
  // tell a finished row from a partial one.
  int width = 0;
};

// Takes each row as the decoder reports it and copies it to its place in the frame, whatever the
// order. A full row is noted by its number, an unfinished one by its count of pixels.
void collect(void *context, int y, const uint8_t *row, int count) {
  auto &c = *static_cast<Collected *>(context);
  std::copy(row, row + count, c.pixels.begin() + static_cast<ptrdiff_t>(y) * c.width);
  (count == c.width ? c.order : c.partial).push_back(count == c.width ? y : count);
}

struct Decoded {
  GifStatus status;
  Collected rows;
};

// Decodes the file's frame k; rowStep 0 lets the decoder keep the rows,
// else they go to frame memory with that step (negative: bottom-up).
Decoded decodeFrame(GifSource &source, const GifBlocks &blocks, size_t k, ptrdiff_t rowStep,
                    GifRowSink sink = {}) {
  const GifImage &image = blocks.images.at(k);
  Decoded out;
  out.rows.width = image.width;
  out.rows.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  const ptrdiff_t span = rowStep < 0 ? -rowStep : rowStep;
  // The extra byte keeps the buffer from being empty when the step is 0. The buffer ends with this
  // function, so the test sees only what collect copied out of it.
  std::vector<uint8_t> memory(static_cast<size_t>(span) * static_cast<size_t>(image.height) + 1);
  if (rowStep != 0) {
    // With a negative step the top row lies last in memory. For a step of -37 and 23 rows it
    // starts at 37 * 22 = 814, and row 22 starts at 0.
    sink.frame = rowStep > 0 ? memory.data() : memory.data() + span * (image.height - 1);
    sink.rowStep = rowStep;
  }
  // Replaces any context the caller had set, so a pause function passed in through the sink cannot
  // use one of its own.
  sink.context = &out.rows;
  sink.rowReady = collect;
  auto decoder = std::make_unique<GifDecoder>();
  out.status = decodeGifFrame(*decoder, source, image, sink);
  return out;
}

// The rows of a frame in the order its file holds them.
std::vector<int> fileOrder(int height, bool interlaced) {
  // Height 23 interlaced gives 0, 8, 16, then 4, 12, 20, then 2, 6 and so on to 22, then the odd
  // rows.
  std::vector<int> order;
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
    const int first = interlaced ? kInterlaceFirst[pass] : 0;
    const int step = interlaced ? kInterlaceStep[pass] : 1;
    for (int y = first; y < height; y += step) order.push_back(y);
  }
  return order;
}

TEST(GifFrameDecoderTest, EveryWayOfKeepingTheRowsGivesThePixelsInRowOrder) {
  for (const int bits : {2, 8}) {
    for (const bool interlaced : {false, true}) {
      // A step of 0 leaves the rows to the decoder, 41 leaves 4 unused bytes after each row of 37,
      // and -37 packs the rows bottom-up.
      for (const ptrdiff_t rowStep : {ptrdiff_t{0}, ptrdiff_t{41}, ptrdiff_t{-37}}) {
        SCOPED_TRACE(testing::Message() << bits << " bits, interlaced " << interlaced << ", step " << rowStep);
        const std::vector<uint8_t> pixels = pattern(37, 23, 1 << bits, bits);
        ImageSpec spec{0, 0, 37, 23};
        spec.interlaced = interlaced;
        std::vector<uint8_t> inFileOrder;
        const std::vector<int> order = fileOrder(23, interlaced);
        for (int y : order) inFileOrder.insert(inFileOrder.end(), pixels.begin() + y * 37, pixels.begin() + y * 37 + 37);
        const Bytes file = concat({gifScreen({37, 23, bits}), gifDescriptor(spec),
                                   referenceRaster(bits, inFileOrder), Bytes{0x3B}});
        GifSource source;
        startMemorySource(source, file.data(), file.size());
        GifBlocks blocks;
        ASSERT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
        const Decoded decoded = decodeFrame(source, blocks, 0, rowStep);
        EXPECT_EQ(decoded.status, GifStatus::kDone);
        EXPECT_EQ(decoded.rows.pixels, pixels);
        // The pixels end up in their screen places, but the rows are reported in the order the
        // file holds them.
        EXPECT_EQ(decoded.rows.order, order);
        EXPECT_TRUE(decoded.rows.partial.empty());
      }
    }
  }
}

TEST(GifFrameDecoderTest, FramesDecodeInAnyOrderThroughAReader) {
  std::vector<std::vector<uint8_t>> frames;
  Bytes file = gifScreen({30, 20, 8});
  for (int k = 0; k < 3; ++k) {
    // Each frame has its own size and noise, so a decode that starts at another frame's data
    // cannot match.
    frames.push_back(pattern(30 - k, 20 - 2 * k, 256, k));
    file = concat({file, gifDescriptor({k, k, 30 - k, 20 - 2 * k}), referenceRaster(8, frames.back())});
  }
  file.push_back(0x3B);
  TrickleReader reader(file, 100);
  GifSource source;
  startReaderSource(source, reader);
  GifBlocks blocks;
  ASSERT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
  // Goes back, forward and then over the same frame again. A decode must start from the image's
  // own data offset, not from where the last one left the source.
  for (size_t k : {2u, 0u, 1u, 1u}) {
    SCOPED_TRACE(k);
    const Decoded decoded = decodeFrame(source, blocks, k, 0);
    EXPECT_EQ(decoded.status, GifStatus::kDone);
    EXPECT_EQ(decoded.rows.pixels, frames[k]);
  }
  // The walk has already read to the trailer, so the first decode has to go back in the reader.
  EXPECT_GT(reader.seeks, 0);
}

struct Pauses {
  const std::vector<uint8_t> *memory;
  // Counted as the bytes that are no longer 0, so the memory must start zeroed and the frame must
  // hold no pixel of colour 0.
  std::vector<int> written;  // frame pixels in memory at each pause
  bool stop;
};

bool notePause(void *context) {
  // The sink's context is the address of a pointer to the record, hence the two levels.
  auto &p = **static_cast<Pauses **>(context);
  p.written.push_back(static_cast<int>(p.memory->size()) -
                      static_cast<int>(std::count(p.memory->begin(), p.memory->end(), 0)));
  return p.stop;
}

TEST(GifFrameDecoderTest, PausesComeEveryGivenPixelsAndCanStopTheDecode) {
  // 1500 pixels of one colour, one root code each, and long strings.
  const Bytes roots = simpleGif({50, 30, 8}, {0, 0, 50, 30}, 8, std::vector<uint8_t>(1500, 1));
  const Bytes strings = concat({gifScreen({50, 30, 8}), gifDescriptor({0, 0, 50, 30}),
                                referenceRaster(8, std::vector<uint8_t>(1500, 1)), Bytes{0x3B}});
  // The same 1500 pixels as single codes and as long strings, to show that a pause falls on its
  // exact pixel even in the middle of a string.
  for (const Bytes *file : {&roots, &strings}) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(testing::Message() << (file == &roots ? "roots" : "strings") << (stop ? ", stopping" : ""));
      GifSource source;
      startMemorySource(source, file->data(), file->size());
      GifBlocks blocks;
      ASSERT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
      auto decoder = std::make_unique<GifDecoder>();
      std::vector<uint8_t> memory(1500, 0);
      Pauses pauses{&memory, {}, stop};
      Pauses *context = &pauses;
      GifRowSink sink;
      sink.frame = memory.data();
      sink.rowStep = 50;
      sink.pause = [](void *c) { return notePause(c); };
      sink.pauseEvery = 321;
      // The first pause comes after 300 pixels, the later ones 321 apart.
      sink.pauseCountdown = 300;  // the caller counted 21 pixels of its own
      // rowReady is not needed when the caller keeps the frame.
      sink.context = &context;
      const GifStatus status = decodeGifFrame(*decoder, source, blocks.images[0], sink);
      if (stop) {
        EXPECT_EQ(status, GifStatus::kStopped);
        EXPECT_EQ(pauses.written, std::vector<int>{300});
        // A string goes on to its end; one root code ends right there.
        if (file == &roots) {
          EXPECT_EQ(std::count(memory.begin(), memory.end(), 1), 300);
        }
      } else {
        EXPECT_EQ(status, GifStatus::kDone);
        // 300, 621, 942 and 1263; the next would be at 1584, past the end of the frame.
        EXPECT_EQ(pauses.written, (std::vector<int>{300, 621, 942, 1263}));
        // The countdown is written back to the sink, so the rhythm can go on into the next frame:
        // 237 pixels came after the last pause, which leaves 84.
        EXPECT_EQ(sink.pauseCountdown, 321 - (1500 - 1263));
      }
    }
  }
}

TEST(GifFrameDecoderTest, AStopInsideARowHandsOverThePixelsItHas) {
  const Bytes file = simpleGif({50, 30, 2}, {0, 0, 50, 30}, 2, std::vector<uint8_t>(1500, 1));
  GifSource source;
  startMemorySource(source, file.data(), file.size());
  GifBlocks blocks;
  ASSERT_EQ(readGifBlocks(source, blocks), GifStatus::kDone);
  GifRowSink sink;
  // Ignores its argument, because decodeFrame puts the collected rows there.
  sink.pause = [](void *) { return true; };
  sink.pauseEvery = 321;
  const Decoded decoded = decodeFrame(source, blocks, 0, 0, sink);
  EXPECT_EQ(decoded.status, GifStatus::kStopped);
  // With no countdown set, the first pause comes after a full 321 pixels: six rows of 50 and 21
  // pixels of the seventh.
  EXPECT_EQ(decoded.rows.order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(decoded.rows.partial, std::vector<int>{21});
}

TEST(GifFrameDecoderTest, EachFaultEndsTheDecodeWithItsReason) {
  const ImageSpec image{0, 0, 4, 2};
  // Writes a clear code and one root code per value, with or without an end code. The frame has
  // room for 4 x 2 = 8 pixels.
  const auto raster = [](std::initializer_list<int> values, bool end, bool terminate = true) {
    CodeWriter codes(2);
    codes.clear();
    for (int v : values) codes.code(v);
    if (end) codes.end();
    return gifRaster(2, codes.packed(), terminate);
  };
  const Bytes whole = raster({1, 2, 3, 0, 1, 2, 3, 0}, true);
  struct Case {
    const char *what;
    Bytes data;
    // Pixel values must be below this. At 256 no 8-bit value is refused; at 3 the pixel of colour
    // 3 is.
    int valueLimit;
    // A file that lacks only the closing zero sub-block counts as ended early, though its pixels
    // and end code were read. Code 7 right after the first root is one past the next free code, 6.
    GifStatus status;
  } cases[] = {
      {"whole", whole, 256, GifStatus::kDone},
      {"no end code", raster({1, 2, 3, 0, 1, 2, 3, 0}, false), 256, GifStatus::kDataEnded},
      {"file cut inside the data", Bytes(whole.begin(), whole.begin() + 3), 256, GifStatus::kFileEnded},
      {"file cut before the last sub-block", Bytes(whole.begin(), whole.end() - 1), 256, GifStatus::kFileEnded},
      {"code past the next free", raster({1, 7}, true), 256, GifStatus::kBadCode},
      {"index past the limit", whole, 3, GifStatus::kBadCode},
      {"more pixels than the frame", raster({1, 2, 3, 0, 1, 2, 3, 0, 1}, true), 256, GifStatus::kFrameFull},
      {"minimum code size 12", Bytes{12, 1, 0, 0}, 256, GifStatus::kBadCode},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = concat({gifScreen({4, 2, 2}), gifDescriptor(image), c.data});
    // The faults must be reported alike whether the decoder or the caller keeps the rows.
    for (const ptrdiff_t rowStep : {ptrdiff_t{0}, ptrdiff_t{4}}) {
      GifSource source;
      startMemorySource(source, file.data(), file.size());
      GifBlocks blocks;
      // The status is not checked, since these files have no trailer and some are cut. Only the
      // image's descriptor has to be found.
      readGifBlocks(source, blocks);
      ASSERT_EQ(blocks.images.size(), 1u);
      GifRowSink sink;
      sink.valueLimit = c.valueLimit;
      EXPECT_EQ(decodeFrame(source, blocks, 0, rowStep, sink).status, c.status);
    }
  }
}

TEST(GifFrameDecoderTest, AnEmptyFrameIsFullAtItsFirstPixel) {
  const Bytes file = simpleGif({4, 4, 2}, {1, 1, 0, 3}, 2, {1, 2});
  GifSource source;
  startMemorySource(source, file.data(), file.size());
  GifBlocks blocks;
  readGifBlocks(source, blocks);
  // A width of 0 leaves no room for even one pixel, so the first pixel code in the raster already
  // ends the decode.
  EXPECT_EQ(decodeFrame(source, blocks, 0, 0).status, GifStatus::kFrameFull);
}

}  // namespace

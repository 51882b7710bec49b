#include "glimra/app/early_decode.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "glimra/app/context_rows.h"
#include "glimra/app/picture_ceiling.h"
#include "glimra/image/gif_blocks.h"
#include "glimra/image/gif_picture.h"
#include "glimra/image/gif_source.h"

namespace {

// The work shared by the worker and the window thread: the worker writes
// the picture's rows and publishes each finished row's number in order
// (rowsReady counts them); the window thread reads only published rows.
// Asks the one worker there is at a time to stop; its pump hook reads it.
std::atomic<bool> workerStop{false};

struct EarlyDecode {
  ~EarlyDecode() {
    workerStop.store(true, std::memory_order_relaxed);
    if (worker.joinable()) worker.join();
  }

  std::string name;
  uint64_t ceiling = 0;  // the most bytes the picture may take
  std::vector<uint8_t> bytes;
  BITMAPINFOHEADER header = {};
  std::vector<uint8_t> pixels;
  std::vector<int> finished;  // row numbers, in the order they finished
  std::atomic<int> rowsReady{0};
  std::atomic<bool> walked{false};  // header is set
  std::atomic<bool> done{false};
  GifStatus status = GifStatus::kDone;  // read once done
  std::thread worker;
};

std::unique_ptr<EarlyDecode> early;

// The file's bytes when it starts as a GIF does; false for another file or
// one that cannot be read whole.
bool readGifFile(const char *name, std::vector<uint8_t> &bytes) {
  std::FILE *file = std::fopen(name, "rb");
  if (!file) return false;
  uint8_t piece[1 << 16];
  size_t got = std::fread(piece, 1, 3, file);
  const bool gif = got == 3 && std::memcmp(piece, "GIF", 3) == 0;
  while (gif && got > 0) {
    bytes.insert(bytes.end(), piece, piece + got);
    got = std::fread(piece, 1, sizeof piece, file);
  }
  const bool whole = gif && std::ferror(file) == 0;
  std::fclose(file);
  return whole;
}

void publishRow(void *context, int y, const uint8_t *) {
  auto &e = *static_cast<EarlyDecode *>(context);
  const int n = e.rowsReady.load(std::memory_order_relaxed);
  if (n >= static_cast<int>(e.finished.size())) return;
  e.finished[static_cast<size_t>(n)] = y;
  e.rowsReady.store(n + 1, std::memory_order_release);
}

bool stopRequested() { return workerStop.load(std::memory_order_relaxed); }

const WorkHooks kWorkerHooks = {.pump = stopRequested, .progress = nullptr, .warn = nullptr};

void decodeOnWorker(EarlyDecode &e, GifSource &source, const GifBlocks &blocks) {
  const RowDisplay display = {&e, publishRow};
  e.status = decodeGifPicture(source, blocks, e.pixels.data(), false, e.header.biBitCount, &display, kWorkerHooks);
  e.done.store(true, std::memory_order_release);
}

// Reads and walks the file on the worker; a file that is no GIF the
// picture code can hold within the ceiling ends the work with no rows.
void runWorker(EarlyDecode &e) {
  GifSource source;
  GifBlocks blocks;
  BITMAPINFOHEADER header = {};
  bool usable = false;
  if (readGifFile(e.name.c_str(), e.bytes)) {
    startMemorySource(source, e.bytes.data(), e.bytes.size());
    usable = readGifBlocks(source, blocks, 1) == GifStatus::kImageLimit && describeGifPicture(blocks, header) &&
             decodedBlockBytes(header) <= e.ceiling;
  }
  if (usable) {
    e.header = header;
    e.pixels.assign(header.biSizeImage, 0);
    e.finished.assign(static_cast<size_t>(header.biHeight), 0);
  }
  e.walked.store(true, std::memory_order_release);
  if (usable) {
    decodeOnWorker(e, source, blocks);
  } else {
    e.done.store(true, std::memory_order_release);
  }
}

}  // namespace

void startEarlyDecode(const char *name) {
  early.reset();
  if (name[0] == '\0') return;
  early = std::make_unique<EarlyDecode>();
  early->name = name;
  early->ceiling = pictureCeilingBytes();
  workerStop.store(false, std::memory_order_relaxed);
  early->worker = std::thread(runWorker, std::ref(*early));
}

bool earlyDecodeMatches(const char *name, const BITMAPINFOHEADER &header) {
  if (!early || early->name != name) return false;
  // The header is known once the worker has walked the blocks; the walk is
  // quick, and the window thread needs the answer now.
  while (!early->walked.load(std::memory_order_acquire)) std::this_thread::yield();
  const BITMAPINFOHEADER &h = early->header;
  return h.biWidth == header.biWidth && h.biHeight == header.biHeight && h.biBitCount == header.biBitCount;
}

void finishEarlyDecode(HDC dc, const BITMAPINFO *header, uint8_t *pixels, const WorkHooks &hooks) {
  EarlyDecode &e = *early;
  const int height = e.header.biHeight;
  // A picture decoded already goes into place on a thread of its own while
  // its rows are drawn: nothing reads pixels before the work is over.
  std::thread copy;
  if (e.done.load(std::memory_order_acquire)) {
    copy = std::thread([&e, pixels] { std::memcpy(pixels, e.pixels.data(), e.pixels.size()); });
  }
  {
    const ContextRows drawn(dc, header, e.pixels.data());
    int taken = 0;
    int lastPercentage = 0;
    for (;;) {
      const bool over = e.done.load(std::memory_order_acquire);
      const int ready = e.rowsReady.load(std::memory_order_acquire);
      for (; taken < ready; ++taken) {
        const int y = e.finished[static_cast<size_t>(taken)];
        drawn.display()->show(drawn.display()->context, y, nullptr);
        const int percentage = static_cast<int>(static_cast<int64_t>(taken + 1) * 100 / height);
        if (percentage != lastPercentage && hooks.progress) hooks.progress(percentage);
        lastPercentage = percentage;
      }
      if (over && taken == e.rowsReady.load(std::memory_order_acquire)) break;
      if (hooks.pump && hooks.pump()) workerStop.store(true, std::memory_order_relaxed);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  e.worker.join();
  if (copy.joinable()) {
    copy.join();
  } else {
    std::memcpy(pixels, e.pixels.data(), e.pixels.size());
  }
  const bool cut = e.status == GifStatus::kFileEnded;
  early.reset();
  if (cut) warnThrough(hooks, "Premature EOF Found");
}

void keepEarlyDecodeOnlyFor(const char *name) {
  if (early && early->name != name) early.reset();
}

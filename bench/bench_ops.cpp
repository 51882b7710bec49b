// The image operations on a 2000x1500 24-bit photo beside two peers in the
// same run: the Python imaging library (a subprocess timing itself) and
// ImageMagick's convert (timed from outside, its read-and-discard time
// taken off). Rates are megapixels of the source photo per second.
#include "glimra/app/image_release.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/image/dib_model.h"
#include "glimra/ops/dither_palettes.h"
#include "glimra/ops/resample.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string workDir = std::string(PROJECT_BINARY_DIR) + "/bench_ops";
const std::string photoPath = workDir + "/photo.ppm";
constexpr int32_t photoWidth = 2000, photoHeight = 1500;
// Each rate uses this source size, even when the output is larger: resize-x3 writes 27 megapixels
// but counts as 3.
constexpr double photoMegapixels = photoWidth * photoHeight / 1e6;

// A resize has a null palette and a colorCount of 0. File names in magickArguments are relative to
// workDir, where bestMagickRun changes to before it starts convert.
struct Operation {
  const char *name;
  // Rows that differ only in shadow share this name, so the peers are timed once for both.
  const char *peerName;  // the peers' operation it is compared with
  bool shadow;           // optShadowDither, on in the viewer and glimra-tool
  const RGBQUAD *palette;
  int colorCount;
  int32_t width, height;
  const char *magickArguments;
};

// -sample picks existing pixels without blending them. The ! forces the exact size, though
// 2000x1500 and 1024x768 are both 4:3 and nothing is distorted.
const Operation operations[] = {
    {"dither-vga", "dither-vga", true, vgaDitherPalette, 16, photoWidth, photoHeight,
     "-dither FloydSteinberg -remap vga.ppm"},
    {"dither-vga-noshadow", "dither-vga", false, vgaDitherPalette, 16, photoWidth, photoHeight,
     "-dither FloydSteinberg -remap vga.ppm"},
    {"dither-mono", "dither-mono", true, monoDitherPalette, 2, photoWidth, photoHeight,
     "-dither FloydSteinberg -remap mono.ppm"},
    {"dither-mono-noshadow", "dither-mono", false, monoDitherPalette, 2, photoWidth, photoHeight,
     "-dither FloydSteinberg -remap mono.ppm"},
    {"resize-x2", "resize-x2", true, nullptr, 0, 2 * photoWidth, 2 * photoHeight, "-sample 200%"},
    {"resize-x3", "resize-x3", true, nullptr, 0, 3 * photoWidth, 3 * photoHeight, "-sample 300%"},
    {"resize-half", "resize-half", true, nullptr, 0, photoWidth / 2, photoHeight / 2, "-sample 50%"},
    {"resize-1024x768", "resize-1024x768", true, nullptr, 0, 1024, 768, "-sample 1024x768!"},
};

bool run(const std::string &command) { return std::system(command.c_str()) == 0; }

// Writes a palette as a one-row PPM for ImageMagick's -remap.
void writePalettePpm(const std::string &path, const RGBQUAD *palette, int count) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << count << " 1\n255\n";
  // The colour members are unsigned bytes, so << writes them as raw bytes and not as digits, as
  // the binary P6 format needs.
  for (int i = 0; i < count; ++i) out << palette[i].rgbRed << palette[i].rgbGreen << palette[i].rgbBlue;
}

// The photo: ImageMagick's plasma with a fixed seed, kept between runs.
bool preparePhoto() {
  // The directory must exist before anything is written to it. The palettes are rewritten on each
  // run, while the photo and its cache are made only when absent.
  if (!run("mkdir -p '" + workDir + "'")) return false;
  writePalettePpm(workDir + "/vga.ppm", vgaDitherPalette, 16);
  writePalettePpm(workDir + "/mono.ppm", monoDitherPalette, 2);
  if (!std::ifstream(photoPath).good() && !run("convert -seed 1 -size 2000x1500 plasma: -depth 8 '" + photoPath + "'"))
    return false;
  // ImageMagick reads its own cache format fastest, so its runs are mostly
  // the operation.
  return std::ifstream(workDir + "/photo.mpc").good() || run("cd '" + workDir + "' && convert photo.ppm photo.mpc");
}

// The photo as a 24-bit PackedDib, bottom row first.
HGLOBAL loadPhoto() {
  std::ifstream in(photoPath, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxValue = 0;
  in >> magic >> w >> h >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel values that happen to look like blanks.
  in.get();
  // The rates assume this exact size, so a leftover photo with other dimensions is refused with
  // null.
  if (magic != "P6" || w != photoWidth || h != photoHeight || maxValue != 255) return nullptr;
  // Rows are padded to a multiple of 4 bytes; 2000 pixels take 6000 bytes and need no padding.
  const uint32_t stride = rowStride(w, 24);
  HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * h);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  *header = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, stride * h, 0, 0, 0, 0};
  std::vector<char> rgbRow(3 * w);
  for (int y = 0; y < h; ++y) {
    // A short read puts the stream in a failed state that lasts, so the single test at the return
    // catches a truncated photo.
    in.read(rgbRow.data(), rgbRow.size());
    BYTE *row = dibPixels(header) + static_cast<size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      // PPM stores red first and the DIB blue first, so the outer two bytes change places.
      row[3 * x] = static_cast<BYTE>(rgbRow[3 * x + 2]);
      row[3 * x + 1] = static_cast<BYTE>(rgbRow[3 * x + 1]);
      row[3 * x + 2] = static_cast<BYTE>(rgbRow[3 * x]);
    }
  }
  GlobalUnlock(dib);
  return in ? dib : nullptr;
}

// Set by main before the benchmarks run, shared by all of them, and freed after the last.
HGLOBAL photo;

void ours(benchmark::State &state, const Operation *op) {
  // The viewer's state outlives a benchmark, so each one sets the option for itself and does not
  // inherit the previous one's.
  viewer.optShadowDither = op->shadow;
  for (auto _ : state) {
    HGLOBAL out = resampleDib(photo, op->width, op->height, op->palette, op->colorCount, nullptr,
                              viewer.optShadowDither, viewerWork());
    // A null result ends the loop at once, and the error is reported in place of a time.
    if (!out) {
      state.SkipWithError("resampleDib failed");
      break;
    }
    benchmark::DoNotOptimize(out);
    GlobalFree(out);
  }
  state.counters["MPix/s"] = benchmark::Counter(photoMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Best wall time of a single-threaded convert run, rounds times.
double bestMagickRun(const std::string &arguments, int rounds) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // null: discards the result, so no output file is written or timed. One failed round makes the
    // whole measurement -1, which callers must check before using it as a time.
    if (!run("cd '" + workDir + "' && convert -limit thread 1 photo.mpc " + arguments + " null:")) return -1;
    best = std::min(best, seconds(start));
  }
  return best;
}

std::map<std::string, double> magickSeconds(int rounds) {
  std::map<std::string, double> times;
  // With no operation given, convert only starts, reads the photo and discards it. That cost is
  // taken off every operation below; if it cannot be measured, the map stays empty and the table
  // shows n/a.
  const double baseline = bestMagickRun("", rounds);
  if (baseline < 0) return times;
  for (const Operation &op : operations) {
    // The second row of a dither pair finds its peer already timed and is skipped.
    if (times.count(op.peerName)) continue;
    const double t = bestMagickRun(op.magickArguments, rounds);
    // A run of 0.25 s over a baseline of 0.05 s counts as 0.20 s, or 15 megapixels per second. The
    // floor keeps the later division valid when noise makes the difference zero or negative.
    if (t >= 0) times[op.peerName] = std::max(t - baseline, 1e-6);
  }
  return times;
}

std::map<std::string, double> pillowSeconds(int rounds) {
  std::map<std::string, double> times;
  const std::string command = "/usr/bin/python3 '" + std::string(PROJECT_SOURCE_DIR) + "/bench/bench_ops_peers.py' '" +
                              photoPath + "' " + std::to_string(rounds);
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return times;
  // The %63s below leaves room for the closing null. Reading ends at the first line that is not a
  // name and a number, and names must equal a peerName to be found.
  char name[64];
  double t;
  while (std::fscanf(pipe, "%63s %lf", name, &t) == 2) times[name] = t;
  pclose(pipe);
  return times;
}

// Keeps our rates by operation while printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      const auto counter = r.counters.find("MPix/s");
      // Removing the prefix makes the key equal to Operation::name, which main looks up. Every
      // benchmark registered here must therefore start with ours/.
      if (counter != r.counters.end()) rates[r.benchmark_name().substr(std::strlen("ours/"))] = counter->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Turns a peer's seconds into a rate: 0.2 s gives 15.0. An operation the peer did not report gives
// n/a.
std::string rate(const std::map<std::string, double> &times, const std::string &name) {
  const auto t = times.find(name);
  if (t == times.end()) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", photoMegapixels / t->second);
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // The || makes the order certain: the photo is loaded only once preparePhoto has succeeded.
  if (!preparePhoto() || !(photo = loadPhoto())) {
    std::fprintf(stderr, "bench_ops: cannot make the photo in %s (ImageMagick's convert needed)\n", workDir.c_str());
    return 1;
  }
  resetViewerState();
  // The array is static, so the pointers handed over stay valid while the benchmarks run.
  for (const Operation &op : operations)
    benchmark::RegisterBenchmark(("ours/" + std::string(op.name)).c_str(), ours, &op)->Unit(benchmark::kMillisecond);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The peers start only after our benchmarks have finished, so they do not compete with them for
  // the processor.
  const std::map<std::string, double> pillow = pillowSeconds(5);
  const std::map<std::string, double> magick = magickSeconds(3);
  std::printf("\n%-21s %10s %10s %12s %14s\n", "MPix/s", "ours", "pillow", "imagemagick", "ours/faster");
  for (const Operation &op : operations) {
    const auto ourRate = reporter.rates.find(op.name);
    // An operation left out by a benchmark filter has no rate and gets no row, though the peers
    // have timed it all the same.
    if (ourRate == reporter.rates.end()) continue;
    double fastest = 0;
    for (const auto *peer : {&pillow, &magick}) {
      const auto t = peer->find(op.peerName);
      // Times become rates here, so the faster peer is the larger number. At 60 for us against 24
      // and 15, the last column shows 2.50.
      if (t != peer->end()) fastest = std::max(fastest, photoMegapixels / t->second);
    }
    char ratio[32] = "n/a";
    if (fastest > 0) std::snprintf(ratio, sizeof ratio, "%.2f", ourRate->second / fastest);
    std::printf("%-21s %10.1f %10s %12s %14s\n", op.name, ourRate->second, rate(pillow, op.peerName).c_str(),
                rate(magick, op.peerName).c_str(), ratio);
  }
  GlobalFree(photo);
  benchmark::Shutdown();
  return 0;
}

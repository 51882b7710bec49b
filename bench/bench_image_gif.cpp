// GIF decoding and encoding of large images beside two peers in the same
// run: giflib (DGifSlurp; EGifPutLine) and the Python imaging library (a
// subprocess timing itself). The pictures come from ImageMagick: a
// 2000x1500 photo in 256 colours (plain and interlaced), a flat
// illustration, and the photo in 16 and in 2 colours; and a real photo of
// the corpus at 2400x1600, plain and interlaced (skipped without the corpus). All three decode the
// file our encoder wrote; all three encode the same indices. Rates are
// megapixels per second, the fastest of five repetitions (the peer script
// reports its fastest round); the summary gives our rate over the faster
// peer's and our file size against giflib's.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "glimra/app/image_file.h"
#include "glimra/app/image_release.h"
#include "glimra/app/image_saving.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/viewer_work.h"
#include "glimra/image/dib_model.h"

namespace {

// Every generated file goes here. Shell commands wrap the path in single quotes, so a build
// directory with spaces in its name still works.
const std::string workDir = std::string(PROJECT_BINARY_DIR) + "/bench_image_gif";
const std::string pillowScript = std::string(PROJECT_SOURCE_DIR) + "/bench/bench_image_gif_pillow.py";

// The table below sets only the name, the arguments and the interlace flag. prepare fills in the
// rest before any benchmark is registered, and the benchmarks then read it through pointers.
struct Picture {
  const char *name;
  const char *magickArguments;  // what ImageMagick draws
  bool interlaced;
  int width = 0;
  int height = 0;
  // Pixel depth of dib, one of 1, 4 or 8. encodeGiflib also sizes its colour table from it, as 1
  // << bits.
  int bits = 8;
  // One byte per pixel whatever bits says, so the size is width * height with no row padding.
  std::vector<uint8_t> indices = {};  // rows from the top
  std::vector<GifColorType> palette = {};
  // Allocated by packedImage and held until main frees it after the last benchmark.
  HGLOBAL dib = nullptr;
  // The path of the file, not its contents. All three decoders open it.
  std::string ourFile = {};
};

// A photo of the shared corpus, scaled up by ImageMagick.
const std::string corpusPhoto = "'" + std::string(PROJECT_SOURCE_DIR) +
                                "/../shared/corpus/files/bmp/deb-libsdl2-tests/testyuv.bmp' "
                                "-resize 2400x1600! -colors 256";

// The first two entries point into corpusPhoto's characters, so that string must be defined above
// this table and stay unchanged. They must also stay in front, because main erases the first two
// entries when the corpus is absent.
std::vector<Picture> pictures = {
    {"corpus-photo", corpusPhoto.c_str(), false},
    {"corpus-photo-interlaced", corpusPhoto.c_str(), true},
    {"photo-256", "-seed 1 -size 2000x1500 plasma: -colors 256", false},
    {"photo-256-interlaced", "-seed 1 -size 2000x1500 plasma: -colors 256", true},
    {"flat-art",
     "-size 2000x1500 'xc:#f4f0e0' -fill '#c03020' -draw 'circle 600,500 600,120' -fill '#2050a0' "
     "-draw 'rectangle 1100,200 1800,900' -fill '#20a050' -draw 'polygon 200,1400 900,800 1500,1450' "
     "-fill '#202020' -draw 'rectangle 0,1200 2000,1260' -colors 256 +dither",
     false},
    {"photo-16", "-seed 1 -size 2000x1500 plasma: -colors 16", false},
    {"photo-2", "-seed 1 -size 2000x1500 plasma: -colorspace gray -colors 2", false},
};

bool run(const std::string &command) { return std::system(command.c_str()) == 0; }

// Returns standard output only. A pipe that fails to open gives an empty string and the exit
// status is dropped, so the caller has to judge success from the text.
std::string capture(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char chunk[256];
  while (fgets(chunk, sizeof chunk, pipe)) out += chunk;
  pclose(pipe);
  return out;
}

// Opening with ate puts the position at the end, which makes tellg the size. A file that cannot be
// opened gives -1.
long fileSize(const std::string &path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : -1;
}

// The picture's indices and palette, as giflib reads ImageMagick's file.
bool readSource(Picture &p) {
  // An existing source file is used again without running convert, so after changing a picture's
  // arguments delete its old file or the change has no effect.
  const std::string source = workDir + "/" + p.name + "-source.gif";
  if (!std::ifstream(source).good() && !run("convert " + std::string(p.magickArguments) + " '" + source + "'")) {
    return false;
  }
  int error = 0;
  GifFileType *gif = DGifOpenFileName(source.c_str(), &error);
  if (!gif || DGifSlurp(gif) != GIF_OK) return false;
  const SavedImage &image = gif->SavedImages[0];
  // A colour map belonging to the image takes precedence over the global one, as GIF prescribes.
  const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  p.width = image.ImageDesc.Width;
  p.height = image.ImageDesc.Height;
  // The pixels and colours are copied because DGifCloseFile below releases giflib's own.
  p.indices.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(p.width) * p.height);
  p.palette.assign(map->Colors, map->Colors + map->ColorCount);
  // Picks the smallest of the three depths that holds the whole map: 256 colours give 8, 16 give
  // 4, 2 give 1. Sizes in between round up, so 4 colours give 4 bits and 32 give 8.
  p.bits = map->ColorCount > 16 ? 8 : map->ColorCount > 2 ? 4 : 1;
  DGifCloseFile(gif, &error);
  return true;
}

// The indices as a packed image at the picture's depth, bottom row first.
HGLOBAL packedImage(const Picture &p) {
  const uint32_t stride = rowStride(p.width, p.bits);
  const DWORD colours = static_cast<DWORD>(p.palette.size());
  // GHND returns zeroed memory, which the |= packing below depends on. The parts are a 40-byte
  // header, 4 bytes per colour and the rows: for 2000x1500 in 256 colours, 40 + 1024 + 3,000,000
  // bytes.
  HGLOBAL dib = GlobalAlloc(GHND, 40 + 4 * colours + stride * p.height);
  auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
  *header = {40, p.width, p.height, 1, static_cast<WORD>(p.bits), BI_RGB, stride * p.height, 0, 0, colours, colours};
  auto *table = reinterpret_cast<RGBQUAD *>(header + 1);
  // RGBQUAD stores blue first and giflib's colour red first, hence the swapped order.
  for (DWORD i = 0; i < colours; ++i) table[i] = {p.palette[i].Blue, p.palette[i].Green, p.palette[i].Red, 0};
  uint8_t *pixels = dibPixels(header);
  for (int y = 0; y < p.height; ++y) {
    // A positive height in the header means bottom row first, so picture row 0 lands in the last
    // stored row.
    uint8_t *row = pixels + static_cast<size_t>(p.height - 1 - y) * stride;
    const uint8_t *from = p.indices.data() + static_cast<size_t>(y) * p.width;
    for (int x = 0; x < p.width; ++x) {
      // At 4 bits the left pixel of a pair takes the high half: x = 5 goes to the low half of byte
      // 2. At 1 bit the leftmost pixel takes the top bit: x = 10 goes to byte 1, shifted left by
      // 5. An index must fit the depth, or it would spill into its neighbours' bits.
      if (p.bits == 8)
        row[x] = from[x];
      else if (p.bits == 4)
        row[x / 2] |= static_cast<uint8_t>(from[x] << (x % 2 ? 0 : 4));
      else
        row[x / 8] |= static_cast<uint8_t>(from[x] << (7 - x % 8));
    }
  }
  GlobalUnlock(dib);
  return dib;
}

// The counter holds the megapixels of one iteration, and the library multiplies by iterations and
// divides by the time. A 2000x1500 picture counts 3.0, so 60 ms per iteration shows as 50. The
// summary finds the value by this exact counter name.
void setRate(benchmark::State &state, const Picture &p) {
  state.counters["MPix/s"] =
      benchmark::Counter(static_cast<double>(p.width) * p.height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void decodeGlimra(benchmark::State &state, Picture *p) {
  for (auto _ : state) {
    // main clears optDecodeToScreen, so the second argument is true here.
    HGLOBAL block = loadImage(p->ourFile.c_str(), !viewer.optDecodeToScreen, viewerWork());
    benchmark::DoNotOptimize(block);
    // Freed in each iteration, or the decoded images would pile up in memory over the run.
    GlobalFree(block);
  }
  setRate(state, *p);
}

// Opening, decoding and closing all sit inside the timed loop, so file access counts here just as
// it does in decodeGlimra.
void decodeGiflib(benchmark::State &state, Picture *p) {
  for (auto _ : state) {
    int error = 0;
    GifFileType *gif = DGifOpenFileName(p->ourFile.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib refused the file");
    benchmark::DoNotOptimize(gif->SavedImages);
    DGifCloseFile(gif, &error);
  }
  setRate(state, *p);
}

void encodeGlimra(benchmark::State &state, Picture *p) {
  // A name of its own keeps the timed writes away from ourFile, which the decode benchmarks read.
  const std::string out = workDir + "/" + p->name + "-glimra-encode.gif";
  for (auto _ : state) {
    if (!writeGif(out.c_str(), p->dib, p->interlaced)) state.SkipWithError("writeGif failed");
  }
  setRate(state, *p);
  // Measured after the loop, so the size is that of the last file written and costs no benchmark
  // time.
  state.counters["bytes"] = static_cast<double>(fileSize(out));
}

// Rows in the order a file holds them.
std::vector<int> fileRowOrder(int height, bool interlaced) {
  std::vector<int> order;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // GIF's four interlace passes, as start row and step. For a height of 10 the order is 0 8, then
  // 4, then 2 6, then 1 3 5 7 9.
  const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = first[pass]; y < height; y += step[pass]) order.push_back(y);
  }
  return order;
}

void encodeGiflib(benchmark::State &state, Picture *p) {
  const std::string out = workDir + "/" + p->name + "-giflib-encode.gif";
  // EGifPutLine writes lines in the order it receives them, even for an interlaced image, so the
  // caller must reorder the rows. The order is worked out once, outside the timed loop.
  const std::vector<int> order = fileRowOrder(p->height, p->interlaced);
  for (auto _ : state) {
    int error = 0;
    GifFileType *gif = EGifOpenFileName(out.c_str(), false, &error);
    // giflib accepts only power-of-two map sizes. readSource chose bits so that the palette fits:
    // a 4-colour palette goes into a map of 16.
    ColorMapObject *map = GifMakeMapObject(1 << p->bits, nullptr);
    for (size_t i = 0; i < p->palette.size(); ++i) map->Colors[i] = p->palette[i];
    EGifPutScreenDesc(gif, p->width, p->height, p->bits, 0, map);
    EGifPutImageDesc(gif, 0, 0, p->width, p->height, p->interlaced, nullptr);
    for (int y : order) EGifPutLine(gif, p->indices.data() + static_cast<size_t>(y) * p->width, p->width);
    EGifCloseFile(gif, &error);
    // EGifPutScreenDesc made its own copy of the map, so this one still belongs to the loop and
    // must be freed.
    GifFreeMapObject(map);
  }
  setRate(state, *p);
  state.counters["bytes"] = static_cast<double>(fileSize(out));
}

// Runs the script once; it times its own rounds and reports the best.
void timedByPillow(benchmark::State &state, const Picture &p, const std::string &arguments) {
  for (auto _ : state) {
    const std::string out = capture("/usr/bin/python3 '" + pillowScript + "' " + arguments);
    double seconds = 0;
    long bytes = 0;
    // The first number, the seconds, is required; the second, the byte count, is optional. Empty
    // output from a script that could not start fails this test too.
    if (std::sscanf(out.c_str(), "%lf %ld", &seconds, &bytes) < 1 || seconds <= 0) {
      state.SkipWithError("the Python imaging library did not run");
      return;
    }
    // Manual time replaces the library's own clock, so starting Python and loading its modules
    // does not count against the peer.
    state.SetIterationTime(seconds);
    if (bytes > 0) state.counters["bytes"] = static_cast<double>(bytes);
  }
  setRate(state, p);
}

void decodePillow(benchmark::State &state, Picture *p) { timedByPillow(state, *p, "decode '" + p->ourFile + "' 5"); }

// Hands over the raw index and palette files that prepare wrote, so this peer encodes the same
// pixels as the other two.
void encodePillow(benchmark::State &state, Picture *p) {
  const std::string indices = workDir + "/" + p->name + ".idx";
  const std::string palette = workDir + "/" + p->name + ".pal";
  timedByPillow(state, *p,
                "encode '" + indices + "' '" + palette + "' " + std::to_string(p->width) + " " +
                    std::to_string(p->height) + (p->interlaced ? " 1" : " 0") + " 3");
}

// The steps build on each other: the indices make the packed image, and that makes our file. A
// false result ends the whole program in main.
bool prepare(Picture &p) {
  if (!readSource(p)) return false;
  p.dib = packedImage(p);
  p.ourFile = workDir + "/" + p.name + ".gif";
  if (!writeGif(p.ourFile.c_str(), p.dib, p.interlaced)) return false;
  // The dump has no header, which is why encodePillow passes width and height on the command line.
  std::ofstream(workDir + "/" + p.name + ".idx", std::ios::binary)
      .write(reinterpret_cast<const char *>(p.indices.data()), static_cast<std::streamsize>(p.indices.size()));
  std::ofstream palette(workDir + "/" + p.name + ".pal", std::ios::binary);
  // Three raw bytes per colour in red, green, blue order.
  for (const GifColorType &c : p.palette) palette << c.Red << c.Green << c.Blue;
  return true;
}

// Keeps each run's rate and size for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      // Skips the mean, median and deviation rows that repetitions add, since they are not runs
      // and would distort the maximum.
      if (run.run_type != Run::RT_Iteration) continue;
      // Repetitions of one benchmark: the fastest counts, as the peer
      // script reports its fastest round.
      std::string name = run.benchmark_name();
      // Turns decode/photo-16/glimra/repeats:5 into decode/photo-16/glimra. Without that suffix
      // find returns npos and the name stays whole.
      name = name.substr(0, name.find("/repeats:"));
      const auto rate = run.counters.find("MPix/s");
      // A name seen for the first time starts at 0, so its first positive rate is stored and later
      // ones replace it only when faster.
      if (rate != run.counters.end() && rate->second.value > rates[name]) rates[name] = rate->second.value;
      const auto bytes = run.counters.find("bytes");
      if (bytes != run.counters.end()) sizes[name] = bytes->second.value;
    }
  }
  std::map<std::string, double> rates;
  std::map<std::string, double> sizes;
};

void printSummary(const SummaryReporter &reporter) {
  std::printf("\n%-24s %-6s %9s %9s %9s %7s %11s %11s %7s\n", "picture", "work", "glimra", "giflib", "pillow", "ratio",
              "glimra B", "giflib B", "size");
  for (const Picture &p : pictures) {
    for (const char *work : {"decode", "encode"}) {
      // Benchmarks with a fixed iteration count and manual time carry both in their name, so that
      // form is tried first and the plain name second. If the registrations in main change those
      // settings, this suffix must change too. A benchmark that did not run, for instance because
      // of a filter, gives 0.
      auto rate = [&](const char *who) {
        const auto found =
            reporter.rates.find(std::string(work) + "/" + p.name + "/" + who + "/iterations:1/manual_time");
        if (found != reporter.rates.end()) return found->second;
        const auto plain = reporter.rates.find(std::string(work) + "/" + p.name + "/" + who);
        return plain == reporter.rates.end() ? 0.0 : plain->second;
      };
      const double ours = rate("glimra"), giflib = rate("giflib"), pillow = rate("pillow");
      // The ratio is taken against the faster peer, so a value above 1 means we beat both.
      const double best = giflib > pillow ? giflib : pillow;
      std::printf("%-24s %-6s %9.1f %9.1f %9.1f %7.2f", p.name, work, ours, giflib, pillow,
                  best > 0 ? ours / best : 0.0);
      if (std::strcmp(work, "encode") == 0) {
        const auto size = [&](const char *who) {
          const auto found = reporter.sizes.find(std::string("encode/") + p.name + "/" + who);
          return found == reporter.sizes.end() ? 0.0 : found->second;
        };
        const double oursBytes = size("glimra"), giflibBytes = size("giflib");
        // Negative means our file is smaller: 950,000 bytes against 1,000,000 prints -5.00%.
        std::printf(" %11.0f %11.0f %+6.2f%%", oursBytes, giflibBytes,
                    giflibBytes > 0 ? 100.0 * (oursBytes - giflibBytes) / giflibBytes : 0.0);
      }
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (!run("mkdir -p '" + workDir + "'")) return 1;
  resetViewerState();
  // Set after the reset, so that the reset cannot undo it.
  viewer.optDecodeToScreen = false;
  const bool haveCorpus = std::ifstream(std::string(PROJECT_SOURCE_DIR) + "/../shared/corpus/MANIFEST.tsv").good();
  if (!haveCorpus) pictures.erase(pictures.begin(), pictures.begin() + 2);
  for (Picture &p : pictures) {
    if (!prepare(p)) {
      std::fprintf(stderr, "bench_image_gif: cannot make %s (ImageMagick needed)\n", p.name);
      return 1;
    }
  }
  // The benchmarks keep these pointers until RunSpecifiedBenchmarks, so the vector must not grow
  // or shrink from here on.
  for (Picture &p : pictures) {
    const std::string name = p.name;
    benchmark::RegisterBenchmark(("decode/" + name + "/glimra").c_str(), decodeGlimra, &p)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("decode/" + name + "/giflib").c_str(), decodeGiflib, &p)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    // One iteration is enough, since each one starts a process that repeats the work itself.
    benchmark::RegisterBenchmark(("decode/" + name + "/pillow").c_str(), decodePillow, &p)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("encode/" + name + "/glimra").c_str(), encodeGlimra, &p)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("encode/" + name + "/giflib").c_str(), encodeGiflib, &p)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("encode/" + name + "/pillow").c_str(), encodePillow, &p)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  // Command-line flags are read only here, so every picture is prepared whatever a filter selects.
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  for (Picture &p : pictures) GlobalFree(p.dib);
  benchmark::Shutdown();
  return 0;
}

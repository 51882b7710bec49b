// Turning the pixel data of a device-independent bitmap into 0x00RRGGBB
// rows, reading no byte past the data.
#ifndef GLIMRA_PLATFORM_CORE_DIB_DECODE_H
#define GLIMRA_PLATFORM_CORE_DIB_DECODE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "glimra/platform/core/dib_format.h"
#include "glimra/platform/core/rle.h"

namespace glimra::platform {

// A band of decoded scans, its top row first; defined, when not empty, is 0
// for pixels the data left unset.
struct DecodedBand {
  int width = 0;
  int rows = 0;
  // Scan number (counted from the bottom of the image) of the band's bottom row.
  int firstScan = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> defined;
};

// Decodes the scans of one image band after band. For plain data bits holds
// the scans from firstScanOfBits on, for run-length data the whole image,
// which is decoded once from its start as rising bands ask for it (a band
// below the last one starts it again), so that no decoded copy of the whole
// image is ever needed. Plain data is read no further than the memory block
// holding it allows, run-length data no further than its image size (or the
// block when that is 0).
class DibScanReader {
 public:
  DibScanReader(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScanOfBits);

  // Decodes scans firstScan .. firstScan + lines - 1 (scans past the
  // image's height are dropped) into band. Answers the scans decoded: fewer
  // than lines when the data runs short, 0 when nothing can be decoded.
  int read(int firstScan, int lines, DecodedBand &band);

  // Reads scans firstScan .. firstScan + lines - 1 in bands of kBandScans,
  // handing use every band that set pixels (run-length data that stops
  // inside a band still set some); stops after a band that ran short.
  // Answers the scans decoded.
  template <typename Use>
  int readInBands(int firstScan, int lines, Use use) {
    DecodedBand band;
    int decoded = 0;
    for (int done = 0; done < lines; done += kBandScans) {
      const int scans = lines - done < kBandScans ? lines - done : kBandScans;
      const int got = read(firstScan + done, scans, band);
      if (band.rows > 0) use(band);
      decoded += got;
      if (got < scans) break;
    }
    return decoded;
  }

  // Scans decoded at a time by readInBands.
  static constexpr int kBandScans = 64;

 private:
  int readPlain(int firstScan, int lines, DecodedBand &band) const;
  int readRunLength(int firstScan, int lines, DecodedBand &band);

  const DibLayout &layout_;
  const std::vector<uint32_t> &colours_;
  const void *bits_;
  int firstScanOfBits_;
  size_t runLengthSize_ = 0;
  std::unique_ptr<RleDecoder> decoder_;
  int nextScan_ = 0;  // where the decoder stands
  std::vector<uint8_t> values_;
  std::vector<uint8_t> defined_;
};

// One band read at once: scans firstScan .. of bits, which holds the scans
// from firstScan on (plain) or the whole image (run-length data).
int decodeDibScans(const DibLayout &layout, const std::vector<uint32_t> &colours, const void *bits, int firstScan,
                   int lines, DecodedBand &band);

}  // namespace glimra::platform

#endif

// Tiny files that claim huge pictures: opening one whose decoded block would
// pass the ceiling shows "No Memory Available!" and leaves no image; the
// ceiling comes from the environment, else the initialisation file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "glimra/app/current_image.h"
#include "glimra/app/image_release.h"
#include "glimra/app/open_image.h"
#include "glimra/app/picture_ceiling.h"
#include "glimra/app/support/viewer_images.h"
#include "glimra/image/support/decoded_image.h"
#include "glimra/image/support/gif_bytes.h"
#include "glimra/image/support/image_files.h"
#include "glimra/app/support/opened_image_fixture.h"
#include "glimra/platform/headless/headless.h"
#include "tests/support/scoped_env.h"

using namespace imagetest;

namespace {

void put16(Bytes &out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes &out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// A BMP file header and 40-byte header of a width x height picture with a
// grey colour table, then data as its pixel bytes.
Bytes bmpFile(uint32_t width, uint32_t height, int bits, uint32_t compression, const Bytes &data) {
  const uint32_t colours = bits <= 8 ? 1u << bits : 0;
  Bytes out = {'B', 'M'};
  put32(out, 54 + 4 * colours + static_cast<uint32_t>(data.size()));
  put32(out, 0);
  put32(out, 54 + 4 * colours);
  for (uint32_t field : {40u, width, height}) put32(out, field);
  put16(out, 1);
  put16(out, static_cast<uint32_t>(bits));
  for (uint32_t field : {compression, static_cast<uint32_t>(data.size()), 0u, 0u, colours, colours}) put32(out, field);
  for (uint32_t i = 0; i < colours; ++i) {
    const auto grey = static_cast<uint8_t>(i * 255 / (colours - 1));
    out.insert(out.end(), {grey, grey, grey, 0});
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A GIF whose screen and image are width x height, with a stream of one
// pixel, then the end code.
Bytes gifFile(int width, int height) {
  CodeWriter codes(8);
  codes.clear();
  codes.code(7);
  codes.end();
  return concat(
      {gifScreen({width, height, 8}), gifDescriptor({0, 0, width, height}), gifRaster(8, codes.packed()), Bytes{0x3B}});
}

class PictureCeilingTest : public OpenedImageTest {
 protected:
  // Opens the bytes with the ceiling set by the environment and the ini file
  // (null: unset); answers whether they opened, with the warnings shown.
  bool open(const Bytes &file, const char *environment, const char *iniEntry, std::vector<std::string> *shown) {
    const std::string ini = dir_.file("win.ini");
    writeFile(ini, iniEntry ? Bytes(iniEntry, iniEntry + std::strlen(iniEntry)) : Bytes{});
    ScopedEnv iniPath("GLIMRA_INI", ini.c_str());
    ScopedEnv ceiling("GLIMRA_MAX_IMAGE_MB", environment);
    const std::string path = dir_.file("picture");
    writeFile(path, file);
    setFileName(path.c_str());
    const size_t before = warningsShown().size();
    const bool opened = openImage(nullptr);
    const std::vector<std::string> all = warningsShown();
    shown->assign(all.begin() + static_cast<long>(before), all.end());
    return opened;
  }

  TempFolder dir_;
};

TEST_F(PictureCeilingTest, TinyFilesClaimingHugePicturesAreRefusedBeforeTheirBlocks) {
  const Bytes rleEnd = {0x00, 0x01};
  struct Case {
    const char *name;
    Bytes file;
    const char *environment;
    const char *iniEntry;
    bool opens;
  };
  const Case cases[] = {
      {"RLE8 16000x16000 at the default", bmpFile(16000, 16000, 8, BI_RLE8, rleEnd), nullptr, nullptr, false},
      {"GIF 16000x16000 at the default", gifFile(16000, 16000), nullptr, nullptr, false},
      {"24-bit 9000x9000 at the default", bmpFile(9000, 9000, 24, BI_RGB, Bytes(12, 0)), nullptr, nullptr, false},
      {"GIF 3000x3000 under 8 MiB from the environment", gifFile(3000, 3000), "8", nullptr, false},
      {"GIF 3000x3000 under 9 MiB from the environment", gifFile(3000, 3000), "9", nullptr, true},
      {"GIF 3000x3000 under 8 MiB from the ini file", gifFile(3000, 3000), nullptr, "[glimra]\nMaxImageMB=8\n", false},
      {"the environment before the ini file", gifFile(3000, 3000), "9", "[glimra]\nMaxImageMB=8\n", true},
      {"a value that is no size is passed over", gifFile(3000, 3000), "lots", "[glimra]\nMaxImageMB=8\n", false},
      {"RLE4 4000x3000 under 6 MiB from the ini file", bmpFile(4000, 3000, 4, BI_RLE4, rleEnd), nullptr,
       "[glimra]\nMaxImageMB=6\n", true},
      {"RLE8 100x100 claiming 200 MiB of data at the default",
       [&] {
         Bytes f = bmpFile(100, 100, 8, BI_RLE8, rleEnd);
         for (int i = 0; i < 4; ++i) f[34 + i] = static_cast<uint8_t>((200u << 20) >> (8 * i));
         return f;
       }(),
       nullptr, nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> shown;
    const bool opened = open(c.file, c.environment, c.iniEntry, &shown);
    EXPECT_EQ(opened, c.opens);
    if (c.opens) {
      EXPECT_TRUE(shown.empty());
      EXPECT_NE(viewer.imageDib, nullptr);
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"No Memory Available!"});
      EXPECT_FALSE(viewer.imageLoaded);
      EXPECT_EQ(viewer.imageDib, nullptr);
      EXPECT_EQ(viewer.imageHeader, nullptr);
    }
    releaseImage();
  }
}

}  // namespace

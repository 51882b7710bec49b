// Printer contexts: made for a printer the host knows, drawing on a page of
// the printer's size, with the printer's capabilities.
#include <algorithm>
#include <cstring>
#include <new>

#include "glimra/platform/core/bitmap.h"
#include "glimra/platform/core/device_context_state.h"
#include "glimra/platform/core/printer_state.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

bool named(const char *text) { return text != nullptr && *text != '\0'; }

// The area is multiplied in 64 bits so that it cannot overflow before it is compared with the
// limit. The resolutions must be positive because printerDeviceCaps divides by them.
bool usable(const PageFormat &f) {
  return f.width > 0 && f.height > 0 && f.dpiX > 0 && f.dpiY > 0 && f.width <= kCoordinateLimit &&
         f.height <= kCoordinateLimit && static_cast<int64_t>(f.width) * f.height <= kMaxBitmapPixels;
}

// Null when memory runs out, for the state or for its page; otherwise the caller owns the result.
PrinterState *newPrinter(const PrinterName &name, const PageFormat &format, int copies) {
  auto *printer = new (std::nothrow) PrinterState;
  if (!printer) return nullptr;
  try {
    printer->page.reset(format.width, format.height, kWhite);
  } catch (const std::bad_alloc &) {
    delete printer;
    return nullptr;
  }
  printer->job.printer = name;
  printer->job.format = format;
  printer->job.copies = copies;
  return printer;
}

}  // namespace

int printerDeviceCaps(const PrinterState &printer, int index) {
  const PageFormat &f = printer.job.format;
  switch (index) {
    case DRIVERVERSION:
      return 0x300;
    case TECHNOLOGY:
      return DT_RASPRINTER;
    case HORZSIZE:
      // An inch is 25.4 mm, scaled by ten to stay in whole numbers, and the fraction is cut off:
      // 4960 pixels at 600 dpi give 1259840 / 6000, so 209.
      return static_cast<int>(int64_t{f.width} * 254 / (int64_t{f.dpiX} * 10));
    case VERTSIZE:
      return static_cast<int>(int64_t{f.height} * 254 / (int64_t{f.dpiY} * 10));
    case HORZRES:
      return f.width;
    case VERTRES:
      return f.height;
    case BITSPIXEL:
      return 24;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
      return f.dpiX;
    case LOGPIXELSY:
      return f.dpiY;
    case COLORRES:
      return 24;
    default:
      return 0;
  }
}

void releasePrinter(HDC dc, PrinterState *printer) {
  const HostHooks *host = windowSystem().host;
  // The host hears of the end while the job still exists; false means abandoned. A document
  // already marked Abandoned is not reported again.
  if (printer->document == PrinterState::Document::Open && host && host->endDocument)
    host->endDocument(printer->job, false);
  // Both pointers lead into the state about to be freed, the surface being its page, so they are
  // cleared first.
  dc->printer = nullptr;
  dc->surface = nullptr;
  delete printer;
}

}  // namespace glimra::platform

using namespace glimra::platform;

HDC CreateDC(const char *driver, const char *device, const char *port, const void *initData) {
  if (!named(driver) || !named(device) || !named(port)) return nullptr;
  const HostHooks *host = windowSystem().host;
  if (!host || !host->printerFormat) return nullptr;
  const PrinterName name{driver, device, port};
  // Without initData the defaults apply: a sheet of 0 by 0 and one copy.
  const DEVMODE settings = initData ? *static_cast<const DEVMODE *>(initData) : DEVMODE{};
  PageFormat format;
  if (!host->printerFormat(name, settings, &format) || !usable(format)) return nullptr;
  // A copy count of 0 or below becomes 1.
  PrinterState *printer = newPrinter(name, format, std::max<int>(settings.dmCopies, 1));
  if (!printer) return nullptr;
  HDC dc = newDeviceContext();
  if (!dc) {
    delete printer;
    return nullptr;
  }
  dc->printer = printer;
  // The context borrows the page from the printer state, which therefore has to live as long as
  // the context draws.
  dc->surface = &printer->page;
  dc->clip = Region::fromRect(RECT{0, 0, format.width, format.height});
  return dc;
}

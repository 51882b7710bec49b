// What a host learns about the documents that printer contexts print.
#ifndef GLIMRA_PLATFORM_CORE_PRINT_JOB_H
#define GLIMRA_PLATFORM_CORE_PRINT_JOB_H

#include <functional>
#include <string>

#include "glimra/platform/core/surface.h"
#include "glimra/platform/core/types.h"

namespace glimra::platform {

// A printer as CreateDC names it.
struct PrinterName {
  std::string driver;
  std::string device;
  std::string port;
};

// The page a printer prints on, in its pixels, and its resolution.
struct PageFormat {
  int width = 0;
  int height = 0;
  int dpiX = 0;
  int dpiY = 0;
};

// A document between STARTDOC and its end.
struct PrintJob {
  PrinterName printer;
  PageFormat format;
  std::string documentName;
  int pagesSent = 0;
  // Runs the program's abort procedure; false once it has answered 0 (the
  // host then stops and sends nothing more).
  std::function<bool()> keepGoing;
  int copies = 1;
};

// A finished page: the whole page surface (white where nothing was drawn)
// and the smallest rectangle holding everything that is not white (empty
// when nothing is).
struct PrintedPage {
  const Surface &surface;
  RECT inked;
};

}  // namespace glimra::platform

#endif

// The desktop host's printers: driver "pdf" writes a PDF file named by the
// port; any other driver prints on the CUPS queue named by the device. Pages
// are kept until the document ends, so an abandoned one leaves no file and
// no job behind.
#ifndef GLIMRA_PLATFORM_QT_PRINTING_H
#define GLIMRA_PLATFORM_QT_PRINTING_H

#include <string>

#include "glimra/platform/core/print_job.h"
#include "glimra/platform/core/printer.h"

namespace glimra::qt {

// The "pdf" driver's resolution; its sheet is the one asked for, else the
// locale's (US Letter where the locale measures in inches, A4 elsewhere).
constexpr int kPdfDpi = 300;
// Printers that offer more are printed at this resolution: a page at 600
// dpi is already 134 MB of pixels.
constexpr int kMostDpi = 600;

// The driver that writes a PDF file named by the port.
constexpr const char *kPdfDriver = "pdf";
bool isPdf(const platform::PrinterName &printer);

// The host hooks (see HostHooks).
bool printerFormat(const platform::PrinterName &printer, const DEVMODE &settings, platform::PageFormat *format);
bool startDocument(const platform::PrintJob &job);
bool printPage(const platform::PrintJob &job, const platform::PrintedPage &page);
bool endDocument(const platform::PrintJob &job, bool complete);
// The desktop's default CUPS destination as a device entry
// ("NAME,cups,CUPS:"); false when there is none.
bool defaultPrinterEntry(std::string *entry);

}  // namespace glimra::qt

#endif

// Layer-internal state of a printer context: its printer, its page and the
// document in progress.
#ifndef GLIMRA_PLATFORM_CORE_PRINTER_STATE_H
#define GLIMRA_PLATFORM_CORE_PRINTER_STATE_H

#include "glimra/platform/core/print_job.h"
#include "glimra/platform/core/printer.h"

namespace glimra::platform {

struct PrinterState {
  enum class Document { None, Open, Abandoned };
  Surface page;
  ABORTFN abortProc = nullptr;
  // The abort procedure has answered 0 in this document.
  bool stopped = false;
  // The abort procedure is running: the context is neither deleted nor
  // given escapes meanwhile.
  bool inAbortProc = false;
  Document document = Document::None;
  RECT bounds{};
  PrintJob job;
};

// The device capability of a printer context (GetDeviceCaps).
int printerDeviceCaps(const PrinterState &printer, int index);
// Abandons the document in progress and frees the state (DeleteDC).
void releasePrinter(HDC dc, PrinterState *printer);

}  // namespace glimra::platform

#endif

// The desktop's print dialog (Qt's): the CUPS printers and a PDF file, the
// paper and the copies.
#ifndef GLIMRA_PLATFORM_QT_PRINT_DIALOG_H
#define GLIMRA_PLATFORM_QT_PRINT_DIALOG_H

#include "glimra/platform/core/print_job.h"
#include "glimra/platform/core/printer.h"

namespace glimra::qt {

// The host hook (see HostHooks::printDialog): a file chosen in the dialog
// becomes the "pdf" driver's port, a queue the "cups" driver's device.
bool printDialog(HWND owner, platform::PrinterName *printer, DEVMODE *settings);

}  // namespace glimra::qt

#endif

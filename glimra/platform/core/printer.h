// Printer device contexts and the printing escapes. A printer context draws
// on a page surface at the printer's resolution with the same calls as any
// other context; the escapes start, end and abandon documents and pages, and
// the host sends each finished page to the printer.
#ifndef GLIMRA_PLATFORM_CORE_PRINTER_H
#define GLIMRA_PLATFORM_CORE_PRINTER_H

#include <cstdint>

#include "glimra/platform/core/types.h"

// Called by the printer driver while it works on a job, error 0 (or an SP_*
// code); nonzero to go on, 0 to abandon the job.
using ABORTFN = BOOL (*)(HDC dc, int error);

constexpr int NEWFRAME = 1;
constexpr int ABORTDOC = 2;
constexpr int SETABORTPROC = 9;
constexpr int STARTDOC = 10;
constexpr int ENDDOC = 11;
constexpr int SET_BOUNDS = 4109;

// Escape results below 0.
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

// What a printer context is asked for beyond the printer's name (CreateDC's
// initData): the sheet in tenths of a millimetre, 0 by 0 for the printer's
// own (the locale's for a file), and the copies.
struct DEVMODE {
  int16_t dmPaperLength = 0;
  int16_t dmPaperWidth = 0;
  int16_t dmCopies = 1;
};

// A context for the printer device on driver and port, with a white page
// the size of the printer's page (the host tells it) or of the sheet that
// initData (a DEVMODE, or null) asks for; null when a name is missing or
// empty, the host knows no such printer, or the page cannot be had.
// DeleteDC releases it, abandoning a document in progress.
HDC CreateDC(const char *driver, const char *device, const char *port, const void *initData);

constexpr int kPrinterNameSize = 80;
constexpr int kPrinterPortSize = 4096;

// The desktop's print dialog: the printer it starts at and, once the user
// confirms, the one chosen, as CreateDC takes them.
struct PRINTDLG {
  HWND hwndOwner;
  char driver[kPrinterNameSize];
  char device[kPrinterNameSize];
  char port[kPrinterPortSize];
  DEVMODE devMode;
};

// Shows the desktop's print dialog over hwndOwner, starting at the printer
// in pd (an empty device: the desktop's default); TRUE with the choice in pd
// when the user confirms, FALSE when they cancel or the desktop has none.
BOOL PrintDlg(PRINTDLG *pd);

// The escapes of a printer context (0 for any other context or escape):
//   SET_BOUNDS    in: four 16-bit values, the rectangle the page's drawing
//                 lies in; answers 1.
//   SETABORTPROC  in: the ABORTFN itself; SP_ERROR for none or while a
//                 document is open.
//   STARTDOC      in: the document name, inCount its length; starts a
//                 document on a white page; SP_ERROR while one is open or
//                 when the printer refuses it.
//   NEWFRAME      ends the page: the driver renders it band by band (256
//                 rows at a time), calling the abort procedure before each
//                 band, and the host sends it, calling the abort procedure
//                 between its steps. The next page starts white. SP_APPABORT
//                 when the abort procedure answered 0, SP_ERROR when no
//                 document is open or the page could not be sent; either
//                 way the document is abandoned.
//   ENDDOC        ends the document and has the printer print it, calling
//                 the abort procedure while the printer works; a page not
//                 ended by NEWFRAME is dropped. SP_APPABORT when the abort
//                 procedure answered 0 (nothing goes out), SP_ERROR when no
//                 document is open (or it was abandoned) or it could not be
//                 sent.
//   ABORTDOC      abandons the open document, leaving nothing of it (no
//                 file, no job); answers 1, also when none is open.
// An answer above 0 means done. From inside the abort procedure every escape
// answers SP_ERROR and DeleteDC refuses the context.
int Escape(HDC dc, int escape, int inCount, const void *in, void *out);

#endif

// Printer device contexts and the printing escapes. A printer context draws
// on a page surface at the printer's resolution with the same calls as any
// other context; the escapes start, end and abandon documents and pages, and
// the host sends each finished page to the printer.
#ifndef GLIMRA_PLATFORM_CORE_PRINTER_H
#define GLIMRA_PLATFORM_CORE_PRINTER_H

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

// A context for the printer device on driver and port, with a white page
// the size of the printer's page (the host tells it); null when a name is
// missing or empty, the host knows no such printer, or the page cannot be
// had. initData is not read. DeleteDC releases it, abandoning a document in
// progress.
HDC CreateDC(const char *driver, const char *device, const char *port, const void *initData);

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

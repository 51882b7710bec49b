// A print job: the cancel box, the abort procedure and the escapes that
// start and end the document.
#ifndef GLIMRA_APP_PRINT_JOB_H
#define GLIMRA_APP_PRINT_JOB_H

#include <cstdint>

#include "glimra/platform/platform.h"

// One job at a time.
struct PrintJobState {
  HWND printOwner;    // disabled while the job runs
  HWND cancelDialog;  // none once it has been closed
  bool printError;    // SETABORTPROC or STARTDOC was refused
  bool userAbort;     // the user cancelled
  int documentEnd;    // the answer to ENDDOC, 0 when it was not sent
  DLGPROC dialogProcedure;
  ABORTFN abortProcedure;
};

extern PrintJobState printJob;

// Shows the cancel box "PRTDLG" under the document's name over owner, which
// is disabled, and starts the document. 1 when the box exists (printError
// tells whether the document started), 0 when it cannot be made.
int16_t startPrintJob(HDC dc, HWND owner, HINSTANCE instance, const char *documentName);
// Ends the document (unless it never started), abandons it after a cancel,
// and closes the box and enables the owner when the user has not.
void endPrintJob(HDC dc);

// The cancel box's dialog procedure: any command cancels the job.
BOOL PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Called by the printer driver while it works: runs the program's messages
// and answers 0 once the user has cancelled.
BOOL ABORTPROC(HDC dc, int error);

#endif

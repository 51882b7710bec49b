/*
 * Carries one print job at a time in the global printJob, with a cancel dialog open and the owner
 * window disabled. ABORTPROC, registered with the driver, keeps messages flowing during the job; a
 * command in the dialog sets userAbort, which makes ABORTPROC answer false. Each startPrintJob
 * that returns 1 needs an endPrintJob.
 */
#include "glimra/app/print_job.h"

#include <cstring>

PrintJobState printJob = {};

namespace {

void freeProcedures() {
  FreeProcInstance(printJob.dialogProcedure);
  FreeProcInstance(printJob.abortProcedure);
  printJob.dialogProcedure = nullptr;
  printJob.abortProcedure = nullptr;
}

}  // namespace

int16_t startPrintJob(HDC dc, HWND owner, HINSTANCE instance, const char *documentName) {
  printJob.printError = false;
  printJob.userAbort = false;
  printJob.documentEnd = 0;
  printJob.printOwner = owner;
  printJob.dialogProcedure = MakeProcInstance(&PRINTDLGPROC, instance);
  printJob.abortProcedure = MakeProcInstance(&ABORTPROC, instance);
  printJob.cancelDialog = CreateDialog(instance, "PRTDLG", owner, printJob.dialogProcedure);
  // The owner is not disabled yet, so the caller has nothing to undo after a 0.
  if (!printJob.cancelDialog) {
    freeProcedures();
    return 0;
  }
  SetWindowText(printJob.cancelDialog, documentName);
  EnableWindow(owner, FALSE);
  const int nameLength = static_cast<int>(std::strlen(documentName));
  if (Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void *>(printJob.abortProcedure), nullptr) <= 0 ||
      Escape(dc, STARTDOC, nameLength, documentName, nullptr) <= 0) {
    // Only recorded: the dialog is open and the owner disabled, which endPrintJob has to reverse.
    printJob.printError = true;
  }
  return 1;
}

void endPrintJob(HDC dc) {
  if (!printJob.printError) printJob.documentEnd = Escape(dc, ENDDOC, 0, nullptr, nullptr);
  // After a cancel, PRINTDLGPROC has already enabled the owner and destroyed the dialog.
  if (printJob.userAbort) {
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
  } else {
    // Enabled before the dialog goes, or Windows could activate another program's window.
    EnableWindow(printJob.printOwner, TRUE);
    DestroyWindow(printJob.cancelDialog);
    printJob.cancelDialog = nullptr;
  }
  freeProcedures();
}

BOOL PRINTDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  printJob.userAbort = true;
  EnableWindow(printJob.printOwner, TRUE);
  DestroyWindow(dialog);
  // Keeps ABORTPROC from passing a destroyed window to IsDialogMessage.
  printJob.cancelDialog = nullptr;
  return TRUE;
}

BOOL ABORTPROC(HDC, int) {
  MSG msg;
  while (!printJob.userAbort && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit belongs to the main loop, which takes it once the job is over.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Without leaving the loop, PeekMessage would fetch the quit just posted again and again.
      break;
    }
    if (!printJob.cancelDialog || !IsDialogMessage(printJob.cancelDialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return !printJob.userAbort;
}

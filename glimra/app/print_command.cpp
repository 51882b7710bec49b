/*
 * Prints the selection, or the whole image when nothing is selected, on one page. The two commands
 * differ in where the printer comes from, the profile entry or the dialog; both hand it to
 * printOn, which creates the device context, works out the target rectangle and calls printImage
 * between startPrintJob and endPrintJob. How the job went comes back through the shared printJob,
 * which printOn reads afterwards to decide on a warning.
 */
#include "glimra/app/print_command.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "glimra/app/checker_view.h"
#include "glimra/app/draw_from_file.h"
#include "glimra/app/drawing.h"
#include "glimra/app/print_job.h"
#include "glimra/app/printer_entry.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/warning.h"
#include "glimra/image/dib_model.h"

namespace {

// Room for the longest document name, 39 characters.
constexpr int kDocumentNameSize = 40;

// What is printed, in image pixels (top counted from the top row).
struct PrintedArea {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

// The selection's right and bottom lie just outside it: left 10 and right 110 make a width of 100.
PrintedArea printedArea(const BITMAPINFOHEADER &header) {
  if (selectionIsEmpty()) return {0, 0, header.biWidth, header.biHeight};
  const SelectionRect &s = viewer.selection;
  return {s.left, s.top, s.right - s.left, s.bottom - s.top};
}

// SET_BOUNDS is given 16-bit numbers; clamping turns 40000 into 32767, where a plain cast would
// make it negative.
int16_t toShort(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

void drawFromFileInto(HWND window, HDC dc, const PrintedArea &area, int x0, int y0, int width, int height) {
  // The mode comes first, because the fixed mapping modes ignore extents. Window and viewport then
  // map the area onto the target: with left 10, width 100 and a target 2000 wide, image column 60
  // lands at x0 + 1000.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrg(dc, area.left, area.top);
  SetWindowExt(dc, area.width, area.height);
  SetViewportOrg(dc, x0, y0);
  SetViewportExt(dc, width, height);
  // The rest of the image would land around the target.
  IntersectClipRect(dc, area.left, area.top, area.left + area.width, area.top + area.height);
  drawFromFile(window, dc, 0, 0);
}

}  // namespace

void printImage(HWND window, HDC dc, int x0, int y0, int width, int height) {
  BITMAPINFOHEADER header;
  if (!viewer.imageLoaded || !readDibInfo(viewer.imageHeader, &header)) return;
  const PrintedArea area = printedArea(header);
  if (viewer.imageDib) {
    // A DIB's rows are counted from the bottom: in an image of 100 rows, an area with top 20 and
    // height 30 starts at row 50.
    const int32_t fromBottom = header.biHeight - (area.top + area.height);
    stretchDib(dc, x0, y0, width, height, shownPicture(), area.left, fromBottom, area.width, area.height, SRCCOPY);
  } else if (viewer.fileName[0] != '\0') {
    drawFromFileInto(window, dc, area, x0, y0, width, height);
  }
}

namespace {

// The printer a job goes to, as CreateDC takes it.
struct ChosenPrinter {
  // Borrowed from the caller, whose buffers and settings must outlive the call to printOn.
  const char *driver;
  const char *device;
  const char *port;
  const DEVMODE &settings;
};

// Files are written by the "pdf" driver; other drivers print on a queue.
bool writesAFile(const ChosenPrinter &printer) { return strcasecmp(printer.driver, "pdf") == 0; }

// Says why the job did not go out.
void warnNotPrinted(const ChosenPrinter &printer) {
  if (writesAFile(printer)) {
    // For this driver the port is the name of the file.
    showWarning("Unable to write the file '%ls'", printer.port);
  } else {
    showWarning("Unable to send the document to '%ls'", printer.device);
  }
}

void printOn(HWND window, const ChosenPrinter &printer) {
  BITMAPINFOHEADER header;
  if (!viewer.imageLoaded || !readDibInfo(viewer.imageHeader, &header)) return;
  char documentName[kDocumentNameSize];
  GetWindowText(viewer.mainWindow, documentName, sizeof documentName);
  const PrintedArea area = printedArea(header);
  // Also keeps the division by area.width below from dividing by zero.
  if (area.width <= 0 || area.height <= 0) return;
  HDC dc = CreateDC(printer.driver, printer.device, printer.port, &printer.settings);
  if (!dc) {
    showWarning("Unknown printer '%ls'", printer.device);
    return;
  }

  const int32_t pageWidth = GetDeviceCaps(dc, HORZRES);
  const int32_t perInchX = GetDeviceCaps(dc, LOGPIXELSX);
  const int32_t perInchY = GetDeviceCaps(dc, LOGPIXELSY);
  // At 300 dots per inch and a page 2400 wide, x0 is 150, y0 is 300 and width is 2100; an area of
  // 400 by 200 then gets a height of 1050, which keeps its proportions.
  const int32_t x0 = perInchX / 2;
  const int32_t y0 = perInchY;
  const int32_t width = pageWidth - perInchX;
  const int32_t height = static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(area.height) /
                                              static_cast<uint32_t>(area.width));
  const int16_t bounds[4] = {toShort(x0), toShort(y0), toShort(x0 + width), toShort(y0 + height)};
  Escape(dc, SET_BOUNDS, sizeof bounds, bounds, nullptr);
  // Nonzero even when the document could not be started, so endPrintJob still runs and gives the
  // owner window back.
  if (startPrintJob(dc, viewer.mainWindow, viewer.appInstance, documentName)) {
    printImage(window, dc, x0, y0, width, height);
    const int pageSent = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    endPrintJob(dc);
    // A job the user cancelled gets no warning. Otherwise a failure at the start, at the page or
    // at the end of the document is enough for one.
    if (!printJob.userAbort && (printJob.printError || pageSent <= 0 || printJob.documentEnd <= 0))
      warnNotPrinted(printer);
  }
  DeleteDC(dc);
}

}  // namespace

void printCommand(HWND window) {
  if (!viewer.imageLoaded) return;
  char entry[kPrinterEntrySize];
  PrinterEntry printer;
  if (!readPrinterEntry(entry, &printer)) {
    // The entry's text is looked at even after a failure, to tell an unset printer from an
    // incomplete entry.
    if (entry[0] == '\0') {
      showWarning("No printer is set up");
    } else {
      showWarning("The printer entry '%ls' lacks a driver or a port", entry);
    }
    return;
  }
  const DEVMODE printersOwn{};
  printOn(window, {printer.driver, printer.device, printer.port, printersOwn});
}

void printChoosingCommand(HWND window) {
  if (!viewer.imageLoaded) return;
  PRINTDLG dialog{};
  dialog.hwndOwner = window;
  char entry[kPrinterEntrySize];
  PrinterEntry printer;
  // A missing entry is no error here: the dialog then starts with the empty names of the zeroed
  // structure.
  if (readPrinterEntry(entry, &printer)) {
    std::snprintf(dialog.driver, sizeof dialog.driver, "%s", printer.driver);
    std::snprintf(dialog.device, sizeof dialog.device, "%s", printer.device);
    std::snprintf(dialog.port, sizeof dialog.port, "%s", printer.port);
  }
  if (!PrintDlg(&dialog)) return;
  printOn(window, {dialog.driver, dialog.device, dialog.port, dialog.devMode});
}

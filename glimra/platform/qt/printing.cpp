/*
 * Turns a print job's pages into a PDF file or a job on a CUPS queue, with one painting routine
 * for both. startDocument opens an entry under the job's address, printPage copies the inked part
 * of each page into it, and endDocument takes the entry out and only then creates the output
 * device and paints. The three calls must come in that order with the same PrintJob object, since
 * a copy at another address finds no entry. printerFormat uses no document; it gives the sheet
 * size that the page positions refer to.
 */
#include "glimra/platform/qt/printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace glimra::qt {

using platform::PageFormat;
using platform::PrintedPage;
using platform::PrinterName;
using platform::PrintJob;

namespace {

// A page as it goes on paper: the inked part and where it lies.
struct KeptPage {
  QImage picture;
  QPoint at;
};

struct Document {
  std::vector<KeptPage> pages;
};

std::map<const PrintJob *, Document> &documents() {
  static std::map<const PrintJob *, Document> open;
  return open;
}

// The case does not matter, so "PDF" also selects the file; every other driver name goes to the
// queue.
bool isPdf(const PrinterName &printer) {
  return QString::fromStdString(printer.driver).compare("pdf", Qt::CaseInsensitive) == 0;
}

QString text(const std::string &s) { return QString::fromStdString(s); }

// Draws the kept pages, each image pixel on one device pixel, lossless.
bool paintPages(QPagedPaintDevice &device, const Document &document) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::LosslessImageRendering);
  for (size_t i = 0; i < document.pages.size(); ++i) {
    // The device starts on its first page, so three pages need two newPage calls. A blank page
    // still gets its sheet, because only the drawing is skipped for a null picture.
    if (i > 0 && !device.newPage()) {
      painter.end();
      return false;
    }
    const KeptPage &page = document.pages[i];
    if (!page.picture.isNull()) painter.drawImage(QRect(page.at, page.picture.size()), page.picture);
  }
  return painter.end();
}

bool writePdf(const PrintJob &job, const Document &document) {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves an earlier file of that name as it was.
  QSaveFile file(text(job.printer.port));
  if (!file.open(QIODevice::WriteOnly)) return false;
  bool written = false;
  {
    // The writer holds a pointer to the file, so the inner block ends its life before the file is
    // committed or cancelled.
    QPdfWriter writer(&file);
    writer.setResolution(job.format.dpiX);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(text(job.documentName));
    writer.setCreator("Glimra");
    written = paintPages(writer, document);
  }
  if (!written) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// A printer set up for the queue: the whole sheet, at the job's resolution.
void setUpPrinter(QPrinter &printer, const PrintJob &job) {
  printer.setPrinterName(text(job.printer.device));
  // Puts the painter's origin at the sheet's corner; otherwise the printer's margins would shift
  // each picture from its stored position.
  printer.setFullPage(true);
  printer.setResolution(job.format.dpiX);
  printer.setDocName(text(job.documentName));
  printer.setCreator("Glimra");
}

bool printOnQueue(const PrintJob &job, const Document &document) {
  QPrinter printer(QPrinterInfo::printerInfo(text(job.printer.device)), QPrinter::HighResolution);
  setUpPrinter(printer, job);
  return paintPages(printer, document) && printer.printerState() != QPrinter::Error;
}

}  // namespace

bool printerFormat(const PrinterName &name, PageFormat *format) {
  // Multiplying before halving keeps the 8.5 inches exact: 17 * 300 / 2 is 2550 pixels wide, and
  // 11 * 300 is 3300 high.
  if (isPdf(name)) {
    *format = PageFormat{17 * kPdfDpi / 2, 11 * kPdfDpi, kPdfDpi, kPdfDpi};
    return true;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(text(name.device));
  if (info.isNull()) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  const int dpi = std::min(printer.resolution(), kMostDpi);
  // The full rectangle includes the margins, to match setFullPage when printing. At 600 dpi a
  // Letter sheet is 5100 by 6600.
  const QRect sheet = printer.pageLayout().fullRectPixels(dpi);
  *format = PageFormat{sheet.width(), sheet.height(), dpi, dpi};
  return format->width > 0 && format->height > 0;
}

bool startDocument(const PrintJob &job) {
  // A file that cannot be made refuses the document before any work.
  if (isPdf(job.printer)) {
    QSaveFile probe(text(job.printer.port));
    if (!probe.open(QIODevice::WriteOnly)) return false;
    probe.cancelWriting();
  }
  documents()[&job] = Document{};
  return true;
}

bool printPage(const PrintJob &job, const PrintedPage &page) {
  auto found = documents().find(&job);
  if (found == documents().end() || !job.keepGoing()) return false;
  const RECT &r = page.inked;
  KeptPage kept{QImage(), QPoint(r.left, r.top)};
  if (r.right > r.left && r.bottom > r.top) {
    // The index of the first inked pixel: on a surface 2550 wide, left 100 and top 200 give 200 *
    // 2550 + 100 = 510100.
    const size_t offset = static_cast<size_t>(r.top) * page.surface.width + r.left;
    const auto *first = reinterpret_cast<const uchar *>(&page.surface.pixels[offset]);
    // The row stride is that of the whole surface, not of the inked part. This QImage only borrows
    // the caller's pixels, so the copy is what lets the page outlive this call.
    kept.picture = QImage(first, r.right - r.left, r.bottom - r.top, static_cast<qsizetype>(page.surface.width) * 4,
                          QImage::Format_RGB32)
                       .copy();
    if (kept.picture.isNull()) return false;
  }
  // Asked again after the copy, so a job stopped meanwhile does not gain the page.
  if (!job.keepGoing()) return false;
  found->second.pages.push_back(std::move(kept));
  return true;
}

bool endDocument(const PrintJob &job, bool complete) {
  auto found = documents().find(&job);
  if (found == documents().end()) return false;
  // The entry leaves the map before any painting, so it is gone whether the output succeeds or
  // fails. An abandoned document counts as success.
  const Document document = std::move(found->second);
  documents().erase(found);
  if (!complete) return true;
  return isPdf(job.printer) ? writePdf(job, document) : printOnQueue(job, document);
}

bool defaultPrinterEntry(std::string *entry) {
  const QString name = QPrinterInfo::defaultPrinterName();
  if (name.isEmpty()) return false;
  *entry = name.toStdString() + ",cups,CUPS:";
  return true;
}

}  // namespace glimra::qt

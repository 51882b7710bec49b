#include "glimra/platform/qt/printing.h"

#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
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

QString text(const std::string &s) { return QString::fromStdString(s); }

// How often the program's windows are served while a document is drawn.
constexpr std::chrono::milliseconds kServeEvery{15};

// Runs work on a thread of its own while this one keeps the program's
// windows going through the job's abort procedure (the cancel box paints
// and takes keys meanwhile); asks it once more when the work is done.
// False once it answered 0; the work is waited for either way.
bool workKeepingTheProgramGoing(const PrintJob &job, const std::function<void()> &work) {
  std::future<void> done = std::async(std::launch::async, work);
  bool goOn = true;
  while (done.wait_for(kServeEvery) != std::future_status::ready) {
    if (goOn) goOn = job.keepGoing();
  }
  done.get();
  return goOn && job.keepGoing();
}

// Draws the kept pages, each image pixel on one device pixel, lossless,
// with painter begun on device.
bool drawPages(QPainter &painter, QPagedPaintDevice &device, const Document &document) {
  painter.setRenderHint(QPainter::LosslessImageRendering);
  for (size_t i = 0; i < document.pages.size(); ++i) {
    if (i > 0 && !device.newPage()) return false;
    const KeptPage &page = document.pages[i];
    if (!page.picture.isNull()) painter.drawImage(QRect(page.at, page.picture.size()), page.picture);
  }
  return true;
}

// Draws the document with painter begun on device while the program goes
// on; false when that failed or the abort procedure stopped it. The caller
// ends the painter, which is what makes the document go out.
bool drawDocument(const PrintJob &job, QPagedPaintDevice &device, const Document &document, QPainter &painter) {
  bool drawn = false;
  const bool goOn = workKeepingTheProgramGoing(job, [&] { drawn = drawPages(painter, device, document); });
  return drawn && goOn;
}

// The sheet of a page format, as it lies (a named size when it is one).
QPageLayout pageLayoutOf(const PageFormat &format) {
  const qreal across = static_cast<qreal>(format.width) / format.dpiX;
  const qreal down = static_cast<qreal>(format.height) / format.dpiY;
  const bool landscape = across > down;
  const QPageSize size(landscape ? QSizeF(down, across) : QSizeF(across, down), QPageSize::Inch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Writes the document as a PDF onto device while the program goes on;
// false when that failed or the abort procedure stopped it.
bool writePdf(const PrintJob &job, const Document &document, QIODevice &device) {
  QPdfWriter writer(&device);
  writer.setResolution(job.format.dpiX);
  writer.setPageLayout(pageLayoutOf(job.format));
  writer.setTitle(text(job.documentName));
  writer.setCreator("Glimra");
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const bool drawn = drawDocument(job, writer, document, painter);
  return painter.end() && drawn;
}

// The file named by the port, put in place only once all of it is written.
bool printToFile(const PrintJob &job, const Document &document) {
  QSaveFile file(text(job.printer.port));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!writePdf(job, document, file)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// The queue gets the document only once it is whole: a stopped one leaves
// no job.
bool printOnQueue(const PrintJob &job, const Document &document) {
  QTemporaryFile file;
  if (!file.open() || !writePdf(job, document, file) || !file.flush()) return false;
  cups_option_t *options = nullptr;
  const int count = cupsAddOption("copies", std::to_string(job.copies).c_str(), 0, &options);
  const int id = cupsPrintFile(job.printer.device.c_str(), QFile::encodeName(file.fileName()).constData(),
                               job.documentName.c_str(), count, options);
  cupsFreeOptions(count, options);
  return id > 0;
}

// The paper where nothing else decides: US Letter where the locale measures
// in inches, A4 elsewhere.
QPageSize localePaper() {
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                       : QPageSize::A4);
}

// The sheet settings ask for, as it lies, else the paper's, in pixels at
// dpi, rounded as the PDF's page is.
QSize sheetPixels(const DEVMODE &settings, const QPageSize &paper, int dpi) {
  if (settings.dmPaperWidth <= 0 || settings.dmPaperLength <= 0) return paper.sizePixels(dpi);
  const qreal across = settings.dmPaperWidth / 10.0, down = settings.dmPaperLength / 10.0;
  const QSize upright =
      QPageSize(QSizeF(std::min(across, down), std::max(across, down)), QPageSize::Millimeter).sizePixels(dpi);
  return across > down ? upright.transposed() : upright;
}

}  // namespace

bool isPdf(const PrinterName &printer) {
  return QString::fromStdString(printer.driver).compare(kPdfDriver, Qt::CaseInsensitive) == 0;
}

bool printerFormat(const PrinterName &name, const DEVMODE &settings, PageFormat *format) {
  QSize sheet;
  if (isPdf(name)) {
    sheet = sheetPixels(settings, localePaper(), kPdfDpi);
    *format = PageFormat{sheet.width(), sheet.height(), kPdfDpi, kPdfDpi};
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(text(name.device));
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    const int dpi = std::min(printer.resolution(), kMostDpi);
    sheet = sheetPixels(settings, printer.pageLayout().pageSize(), dpi);
    *format = PageFormat{sheet.width(), sheet.height(), dpi, dpi};
  }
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
  const Document document = std::move(found->second);
  documents().erase(found);
  if (!complete) return true;
  return isPdf(job.printer) ? printToFile(job, document) : printOnQueue(job, document);
}

bool defaultPrinterEntry(std::string *entry) {
  const QString name = QPrinterInfo::defaultPrinterName();
  if (name.isEmpty()) return false;
  *entry = name.toStdString() + ",cups,CUPS:";
  return true;
}

}  // namespace glimra::qt

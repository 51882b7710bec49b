#include "glimra/platform/qt/print_dialog.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "glimra/platform/qt/printing.h"
#include "glimra/platform/qt/qt_host.h"

namespace glimra::qt {

using platform::PrinterName;

namespace {

constexpr const char *kQueueDriver = "cups";
constexpr const char *kQueuePort = "CUPS:";

QString text(const std::string &s) { return QString::fromStdString(s); }

// The printer the dialog opens at: the file or queue named, with the sheet
// the context would get.
void presetPrinter(QPrinter &printer, const PrinterName &name, const DEVMODE &settings) {
  if (isPdf(name)) {
    printer.setOutputFileName(text(name.port));
  } else if (!name.device.empty()) {
    printer.setPrinterName(text(name.device));
  }
  platform::PageFormat format;
  if (printerFormat(name, settings, &format)) {
    printer.setPageSize(QPageSize(QSizeF(static_cast<qreal>(format.width) / format.dpiX,
                                         static_cast<qreal>(format.height) / format.dpiY),
                                  QPageSize::Inch));
  }
  printer.setCopyCount(std::max<int>(settings.dmCopies, 1));
}

// The dialog opens at the desktop's default printer even for a printer
// that writes a file; its list of printers ends with the file.
void chooseTheFile(QPrintDialog &dialog) {
  if (auto *printers = dialog.findChild<QComboBox *>("printers")) printers->setCurrentIndex(printers->count() - 1);
}

int16_t tenthsOfMillimetre(qreal millimetres) { return static_cast<int16_t>(std::lround(millimetres * 10)); }

}  // namespace

bool printDialog(HWND owner, PrinterName *printer, DEVMODE *settings) {
  QPrinter chosen(QPrinter::HighResolution);
  presetPrinter(chosen, *printer, *settings);
  QPrintDialog dialog(&chosen, desktopWindowOf(owner));
  if (isPdf(*printer)) QTimer::singleShot(0, &dialog, [&dialog] { chooseTheFile(dialog); });
  if (dialog.exec() != QDialog::Accepted) return false;
  if (chosen.outputFormat() == QPrinter::PdfFormat) {
    *printer = PrinterName{kPdfDriver, "PDF", chosen.outputFileName().toStdString()};
  } else {
    *printer = PrinterName{kQueueDriver, chosen.printerName().toStdString(), kQueuePort};
  }
  // The sheet as it lies on the page: turned for landscape.
  const QSizeF sheet = chosen.pageLayout().fullRect(QPageLayout::Millimeter).size();
  settings->dmPaperWidth = tenthsOfMillimetre(sheet.width());
  settings->dmPaperLength = tenthsOfMillimetre(sheet.height());
  settings->dmCopies = static_cast<int16_t>(std::clamp(chosen.copyCount(), 1, 999));
  return true;
}

}  // namespace glimra::qt

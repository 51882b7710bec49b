// The printer named by the "device" entry of the [windows] section.
#ifndef GLIMRA_APP_PRINTER_ENTRY_H
#define GLIMRA_APP_PRINTER_ENTRY_H

#include "glimra/platform/platform.h"

// Room for the entry as it is read.
constexpr int kPrinterEntrySize = 80;

struct PrinterEntry {
  char device[kPrinterEntrySize];
  char driver[kPrinterEntrySize];
  char port[kPrinterEntrySize];
};

// Splits an entry: the device name up to the first ',' (leading commas
// skipped), then the driver and the port, each ended by ',' or ' ' (runs of
// them skipped). False when any of the three is missing.
bool parsePrinterEntry(const char *entry, PrinterEntry *out);

// The entry as it is read (the desktop's default printer when there is
// none), and whether it names a device, a driver and a port.
bool readPrinterEntry(char *entry, PrinterEntry *out);

#endif

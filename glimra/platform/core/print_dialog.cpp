// PrintDlg: the desktop's print dialog, through the host.
#include <algorithm>
#include <cstring>

#include "glimra/platform/core/window_system.h"

using namespace glimra::platform;

namespace {

// Copies text into a buffer of size bytes; false when it does not fit.
bool copyName(const std::string &text, char *out, size_t size) {
  if (text.size() >= size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

BOOL PrintDlg(PRINTDLG *pd) {
  const HostHooks *host = windowSystem().host;
  if (pd == nullptr || host == nullptr || host->printDialog == nullptr) return FALSE;
  PrinterName printer{pd->driver, pd->device, pd->port};
  DEVMODE settings = pd->devMode;
  if (!host->printDialog(pd->hwndOwner, &printer, &settings)) return FALSE;
  PRINTDLG chosen = *pd;
  if (!copyName(printer.driver, chosen.driver, sizeof chosen.driver) ||
      !copyName(printer.device, chosen.device, sizeof chosen.device) ||
      !copyName(printer.port, chosen.port, sizeof chosen.port))
    return FALSE;
  chosen.devMode = settings;
  chosen.devMode.dmCopies = std::max<int16_t>(chosen.devMode.dmCopies, 1);
  *pd = chosen;
  return TRUE;
}

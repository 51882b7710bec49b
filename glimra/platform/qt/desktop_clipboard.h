// The layer's clipboard connected to the desktop's: what the layer offers
// is rendered only when another program asks for it, and what another
// program offers is read as a device-independent bitmap.
#ifndef GLIMRA_PLATFORM_QT_DESKTOP_CLIPBOARD_H
#define GLIMRA_PLATFORM_QT_DESKTOP_CLIPBOARD_H

#include "glimra/platform/core/types.h"

namespace glimra::qt {

// Our own types: the packed DIB block and the palette's entries, unchanged,
// so that a paste in another of our programs keeps indices and colours.
inline constexpr const char *kDibMimeType = "application/x-glimra-dib";
inline constexpr const char *kPaletteMimeType = "application/x-glimra-palette";

// Follows the desktop clipboard from now on (a QGuiApplication must exist).
void connectDesktopClipboard();
// The host's clipboard hooks.
void offerClipboardToDesktop();
bool desktopClipboardHas(UINT format);
HANDLE desktopClipboardData(UINT format);
// Before the layer goes: when the desktop still shows our contents, they are
// rendered now into plain data that no longer needs the layer (and that Qt
// hands to a clipboard manager at exit when the desktop runs one).
void keepClipboardAfterLayer();

}  // namespace glimra::qt

#endif

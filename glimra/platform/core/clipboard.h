// Layer-internal hooks of the clipboard into the window services: a window
// going away, and the fresh start between test runs.
#ifndef GLIMRA_PLATFORM_CORE_CLIPBOARD_H
#define GLIMRA_PLATFORM_CORE_CLIPBOARD_H

#include "glimra/platform/core/types.h"

namespace glimra::platform {

// Called before a window gets WM_DESTROY: an owner renders all its delayed
// formats (WM_RENDERALLFORMATS), and a clipboard it has open is closed.
void clipboardWindowDestroying(HWND window);
// Frees every format and forgets owner and desktop data.
void resetClipboard();

}  // namespace glimra::platform

#endif

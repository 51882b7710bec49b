// Making the current image, or its selection, into a clipboard format at
// the moment it is asked for.
#ifndef GLIMRA_APP_CLIPBOARD_RENDER_H
#define GLIMRA_APP_CLIPBOARD_RENDER_H

#include "glimra/platform/platform.h"

// A new handle in the format (CF_DIB: a packed image, CF_BITMAP: a device
// bitmap, CF_PALETTE: a palette) made from the image and selection current
// now; null for no image, another format or without memory. A device bitmap
// of an image drawn from its file loads the whole image into imageDib first;
// a whole-image DIB of such an image is a fresh copy from the file.
HANDLE renderClipboardFormat(UINT format);

#endif

// The forms the current image takes besides its packed pixels: the device
// bitmap that fast paints use, and the block a long operation fills.
#ifndef GLIMRA_APP_IMAGE_FORMS_H
#define GLIMRA_APP_IMAGE_FORMS_H

// Deletes the device bitmap and the picture as shown, if any; paints draw
// from imageDib meanwhile.
void dropDeviceBitmap();
// Makes the device bitmap from imageDib when the options keep one in
// memory, and the picture as shown when imageDib has a transparent colour.
void rebuildDeviceBitmap();
// Frees imageDib and puts workDib in its place; nothing when workDib is null.
void installWorkDib();

#endif

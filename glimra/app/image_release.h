// Giving up the current image.
#ifndef GLIMRA_APP_IMAGE_RELEASE_H
#define GLIMRA_APP_IMAGE_RELEASE_H

// Deletes the current image's palette and device bitmap, frees its blocks
// (imageHeader only when it is not imageDib), clears the image record and
// empties the selection. The title and the window are left as they are.
void releaseImage();

// Gives up the current image (its blocks, palette and bitmap would otherwise
// be lost) and puts the whole viewer state back to its start value.
void resetViewerState();

#endif

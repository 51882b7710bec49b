// Giving up the current image.
#ifndef GLIMRA_APP_IMAGE_RELEASE_H
#define GLIMRA_APP_IMAGE_RELEASE_H

// Deletes the current image's palette and device bitmap, frees its blocks
// (imageHeader only when it is not imageDib), clears the image record and
// empties the selection. The title and the window are left as they are.
void releaseImage();

#endif

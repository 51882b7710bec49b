// The window-system host the viewer's fuzz targets run under: no window is
// shown and every warning box closes at once, so no input can block a run.
#ifndef FUZZ_SUPPORT_VIEWER_HOST_H
#define FUZZ_SUPPORT_VIEWER_HOST_H

// Installs the host (once) and puts the viewer's state back to its start,
// with the whole image held in memory and decoded at once.
void startFuzzViewer();

// Releases the current image and whatever a run left in the window system.
void endFuzzViewer();

#endif

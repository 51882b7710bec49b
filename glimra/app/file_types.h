// The association of the viewer with .bmp and .gif files in the
// initialisation file.
#ifndef GLIMRA_APP_FILE_TYPES_H
#define GLIMRA_APP_FILE_TYPES_H

// Writes "glimra.exe ^.bmp" and "glimra.exe ^.gif" under [extensions] for
// the keys "bmp" and "gif" that are absent or empty; a non-empty value is
// never changed. Failures to write are not reported (the next start tries
// again).
void registerFileTypes();

#endif

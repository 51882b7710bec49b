// What the file dialog makes of a typed name: folders, patterns, default
// extensions and the storage an extension asks for.
#ifndef GLIMRA_APP_FILE_NAMES_H
#define GLIMRA_APP_FILE_NAMES_H

#include <cstdint>

// 1 when path names a folder that could be entered and listed (it is now
// current), else 0 (the current folder is kept). There are no drives.
int16_t changeDirectory(const char *path);
// 1 when text holds '*' or '?'.
int16_t hasWildcard(const char *text);
// Appends the extension of the first pattern ("*.BMP; *.RLE" gives ".BMP")
// to a name (nameSize bytes) that has no '.' past its leading "./" and
// "../" parts; lower case when the name has no capital letter. A name that
// would not fit is left alone.
void addDefaultExtension(char *name, int nameSize, const char *patterns);
// The format word with its storage changed to what the name's extension
// asks for: ".gif" gives "GIF" (at 8 bits per pixel unless 1, 4 or 8 is
// marked), ".bmp" and ".rle" give "RGB" when "GIF" is marked; any other
// name keeps the word.
uint16_t formatForExtension(const char *name, uint16_t format);

#endif

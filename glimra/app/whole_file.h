// A whole file read into memory, for pictures decoded frame by frame from
// their bytes.
#ifndef GLIMRA_APP_WHOLE_FILE_H
#define GLIMRA_APP_WHOLE_FILE_H

#include <cstdint>
#include <vector>

// The bytes of the file name; false when it cannot be opened or read to its
// end (or holds 2 GiB or more).
bool readWholeFile(const char *name, std::vector<uint8_t> *bytes);

#endif

/*
 * Loads a file into a vector in one read, and leaves the vector empty on failure.
 */
#include "glimra/app/whole_file.h"

#include "glimra/app/huge_read.h"
#include "glimra/platform/platform.h"

bool readWholeFile(const char *name, std::vector<uint8_t> *bytes) {
  bytes->clear();
  OFSTRUCT info;
  const HFILE file = OpenFile(name, &info, OF_READ);
  if (file == HFILE_ERROR) return false;
  // The seek to the end yields the length; the seek back makes the read start at byte 0.
  const LONG size = _llseek(file, 0, 2);
  bool read = size >= 0 && _llseek(file, 0, 0) == 0;
  if (read) {
    bytes->resize(static_cast<size_t>(size));
    read = hugeReadSome(file, bytes->data(), static_cast<uint32_t>(bytes->size())) == bytes->size();
  }
  _lclose(file);
  if (!read) bytes->clear();
  return read;
}

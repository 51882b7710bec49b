// Where a writer puts the bytes of the file it makes: a file behind it in the
// viewer and the tool, memory in a test.
#ifndef GLIMRA_IMAGE_BYTE_SINK_H
#define GLIMRA_IMAGE_BYTE_SINK_H

#include <cstdint>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes count bytes after the ones before; false when it took fewer.
  virtual bool put(const void *bytes, uint32_t count) = 0;
};

#endif

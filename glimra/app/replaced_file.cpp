/*
 * Lets the caller's function fill a replacement file through a byte sink, and makes success depend
 * on both that function and the closing step.
 */
#include "glimra/app/replaced_file.h"

#include "glimra/app/huge_write.h"
#include "glimra/platform/platform.h"

namespace {

class FileSink final : public ByteSink {
 public:
  explicit FileSink(HFILE file) : file_(file) {}
  // A short write counts as failure.
  bool put(const void *bytes, uint32_t count) override { return hugeWrite(file_, bytes, count) == count; }

 private:
  HFILE file_;
};

}  // namespace

bool writeReplacing(const char *name, const std::function<bool(ByteSink &)> &write) {
  const HFILE file = OpenReplacement(name);
  if (file == HFILE_ERROR) return false;
  FileSink sink(file);
  // A false answer still reaches CloseReplacement, which ends the file either way.
  const bool written = write(sink);
  return CloseReplacement(file, written) != FALSE;
}

// Reads arbitrary bytes as a structured text file holding a document
// identifier, then as an absolute time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "fuzz/support/quiet_reports.h"
#include "quor/profile/docid.h"
#include "quor/profile/structured_text_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  quietStdioReports();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::vector<char> text(data, data + size);
  std::FILE *file = fmemopen(text.data(), text.size(), "r");
  if (file == nullptr) return 0;
  DocID *doc = makeDocID();
  ReadDocID(doc, file);
  freeDocID(doc);
  std::rewind(file);
  std::tm time{};
  readAbsoluteTime(&time, file);
  std::fclose(file);
  return 0;
}

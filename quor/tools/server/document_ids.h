// The identifiers the server hands out: a DocID whose local identifier has
// the form "start end name" (the character range of the document in the
// file, and the file's name under the root).
#ifndef QUOR_TOOLS_SERVER_DOCUMENT_IDS_H
#define QUOR_TOOLS_SERVER_DOCUMENT_IDS_H

#include <cstdint>
#include <optional>
#include <string>

#include "quor/tools/shared/collection.h"

struct any;

struct DocumentRange {
  std::string name;
  int64_t start;
  int64_t end;
};

// A new identifier for the whole document, served as database by host.
any *identifierOf(const Document &document, const std::string &host, const std::string &database);

// The file and range an identifier names, or nothing when it has another form.
std::optional<DocumentRange> rangeNamedBy(const any *identifier);

#endif

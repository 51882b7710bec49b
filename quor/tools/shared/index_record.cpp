// The document data: a version line, then one field per line; the headline
// is last, and the only field that could hold anything but digits, a path
// or a name. Version 1 had no encoding (its files were all UTF-8).
#include "quor/tools/shared/index_record.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kVersionLine = "quor-index 2";
constexpr std::string_view kFirstVersionLine = "quor-index 1";

// The next line of data from position at (moved past it), or nothing at the end.
std::optional<std::string_view> nextLine(std::string_view data, size_t &at) {
  if (at > data.size()) return std::nullopt;
  size_t end = data.find('\n', at);
  if (end == std::string_view::npos) end = data.size();
  std::string_view line = data.substr(at, end - at);
  at = end + 1;
  return line;
}

bool parseNumber(std::optional<std::string_view> text, int64_t &value) {
  if (!text || text->empty()) return false;
  auto [end, failure] = std::from_chars(text->data(), text->data() + text->size(), value);
  return failure == std::errc() && end == text->data() + text->size();
}

// Xapian refuses terms over 245 bytes; longer names keep their start and a
// hash of the whole, at a length no name kept whole has.
constexpr size_t kWholeNameBelow = 243;
constexpr size_t kKeptStart = 226;

std::string hashOf(const std::string &text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace

std::string uniqueTermOf(const std::string &name) {
  if (name.size() < kWholeNameBelow) return "Q" + name;
  return "Q" + name.substr(0, kKeptStart) + "#" + hashOf(name);
}

std::string encodeRecord(const IndexRecord &record) {
  std::string data(kVersionLine);
  for (const std::string &field :
       {record.root, record.name, std::to_string(record.size), std::to_string(record.modified),
        std::string(encodingName(record.encoding)), record.headline})
    data += "\n" + field;
  return data;
}

std::optional<IndexRecord> decodeRecord(const std::string &data) {
  size_t at = 0;
  std::optional<std::string_view> version = nextLine(data, at);
  if (version != kVersionLine && version != kFirstVersionLine) return std::nullopt;
  IndexRecord record;
  std::optional<std::string_view> root = nextLine(data, at);
  std::optional<std::string_view> name = nextLine(data, at);
  if (!root || !name || !parseNumber(nextLine(data, at), record.size) ||
      !parseNumber(nextLine(data, at), record.modified))
    return std::nullopt;
  if (version == kVersionLine) {
    std::optional<std::string_view> encoding = nextLine(data, at);
    if (!encoding) return std::nullopt;
    record.encoding = encodingNamed(*encoding);
  }
  if (at > data.size()) return std::nullopt;
  record.root = *root;
  record.name = *name;
  record.headline = data.substr(at);
  return record;
}

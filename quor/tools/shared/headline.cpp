// Finding a document's headline.
#include "quor/tools/shared/headline.h"

namespace {

// Takes lines off the front of a bounded slice of the text until one is left non-empty by
// trimming, then shortens that line on a character boundary.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string headlineOf(std::string_view text) {
  text = text.substr(0, kHeadlineSearchBytes);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.size() > kHeadlineBytes) {
      // The byte at cut is the first one dropped, so while it is a continuation byte the cut moves
      // back: a three-byte character at 199 to 201 leaves 199 bytes.
      size_t cut = kHeadlineBytes;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) cut--;
      line = line.substr(0, cut);
    }
    return std::string(line);
  }
  return {};
}

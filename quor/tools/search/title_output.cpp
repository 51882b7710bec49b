/*
 * Prints a list of titles on standard output as an aligned table, as tab-separated lines or as
 * JSON. printTitles hands the list to the one printer for the chosen form. Character arrays of the
 * DOC record are read with a length bound, as they may fill their space without a terminator. The
 * table prints text unchanged, while the other two forms pass it through their own escaping so
 * that no title can break the structure around it.
 */
#include "quor/tools/search/title_output.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "quor/util/utf8.h"

namespace {

// The text of a zero-terminated field of at most size bytes.
std::string field(const char *text, size_t size) { return std::string(text, strnlen(text, size)); }

// The columns a UTF-8 text takes: its characters, not its bytes.
size_t columns(const std::string &text) {
  size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so "é", stored as C3 A9,
  // takes one column.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void printTable(const std::vector<ListedTitle> &titles) {
  // Starting from the header word keeps the unsigned subtractions below from wrapping when every
  // headline is shorter.
  size_t width = std::strlen("headline");
  for (const ListedTitle &title : titles)
    width = std::max(width, columns(field(title.doc.headline, sizeof title.doc.headline)));
  // The empty string printed with a computed width supplies the padding: a width of 12 puts four
  // spaces after "headline". A width on the headline itself would count bytes and misalign
  // accented text.
  std::printf("%4s %6s %9s  %-10s  %s%*s  %s\n", "rank", "score", "length", "type", "headline",
              static_cast<int>(width - std::strlen("headline")), "", "document");
  for (const ListedTitle &title : titles) {
    std::string headline = field(title.doc.headline, sizeof title.doc.headline);
    // The precision in %-10.10s stops reading type after ten bytes, and the width pads shorter
    // ones.
    std::printf("%4d %6d %9ld  %-10.10s  %s%*s  %s\n", title.rank, title.doc.score, static_cast<long>(title.doc.length),
                title.doc.type, headline.c_str(), static_cast<int>(width - columns(headline)), "",
                title.document.c_str());
  }
}

// The text with the bytes that would break a tab-separated line escaped.
std::string tsvText(const std::string &text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // The backslash is escaped too, so that a literal backslash followed by "t" stays distinct
      // from an escaped tab.
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void printTsv(const std::vector<ListedTitle> &titles) {
  for (const ListedTitle &title : titles) {
    std::printf("%d\t%d\t%ld\t%s\t%s\t%s\t%s\t%s\n", title.rank, title.doc.score, static_cast<long>(title.doc.length),
                tsvText(field(title.doc.type, sizeof title.doc.type)).c_str(), tsvText(title.server).c_str(),
                tsvText(title.database).c_str(), tsvText(title.document).c_str(),
                tsvText(field(title.doc.headline, sizeof title.doc.headline)).c_str());
  }
}

// A JSON string holding the text.
std::string jsonString(const std::string &text) {
  std::string out = "\"";
  // The position is advanced in the body because a multi-byte character moves it by its whole
  // length.
  for (size_t at = 0; at < text.size();) {
    auto c = static_cast<unsigned char>(text[at]);
    char escape[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c >= 0x80) {
      // A valid sequence is copied unchanged, and continue skips the single step at the loop's
      // end.
      if (size_t length = utf8SequenceLength(std::string_view(text).substr(at)); length > 0) {
        out.append(text, at, length);
        at += length;
        continue;
      }
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
    at++;
  }
  return out + "\"";
}

void printJson(const std::vector<ListedTitle> &titles) {
  std::fputs("[", stdout);
  for (size_t i = 0; i < titles.size(); i++) {
    const ListedTitle &title = titles[i];
    // The comma goes before each object but the first, so none trails the last one.
    std::printf(
        "%s\n {\"rank\": %d, \"score\": %d, \"length\": %ld, \"type\": %s, \"headline\": %s, \"server\": %s, "
        "\"database\": %s, \"document\": %s}",
        i == 0 ? "" : ",", title.rank, title.doc.score, static_cast<long>(title.doc.length),
        jsonString(field(title.doc.type, sizeof title.doc.type)).c_str(),
        jsonString(field(title.doc.headline, sizeof title.doc.headline)).c_str(), jsonString(title.server).c_str(),
        jsonString(title.database).c_str(), jsonString(title.document).c_str());
  }
  // An empty list comes out as "[]" on one line, still a valid array.
  std::fputs(titles.empty() ? "]\n" : "\n]\n", stdout);
}

}  // namespace

void printTitles(const std::vector<ListedTitle> &titles, TitleForm form) {
  switch (form) {
    case TitleForm::kTable:
      printTable(titles);
      return;
    case TitleForm::kTsv:
      printTsv(titles);
      return;
    case TitleForm::kJson:
      printJson(titles);
      return;
  }
}

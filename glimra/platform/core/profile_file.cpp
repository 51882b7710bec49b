/*
 * Keeps an initialisation file as a list of lines and works on them in place, so comments, blank
 * lines and unknown text survive an edit. parse fills the list, and text joins it again for
 * writing. Lookups and edits first find the section's span of lines and then the key inside it.
 * Spans and line indexes are positions in that list, so they hold only until a line is inserted or
 * erased.
 */
#include "glimra/platform/core/profile_file.h"

#include <algorithm>
#include <cctype>

namespace glimra::platform {

namespace {

std::string trimmed(const std::string &s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool sameText(const std::string &a, const std::string &b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts matter since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name of a "[name]" line; nothing for any other line.
std::optional<std::string> sectionName(const std::string &line) {
  std::string t = trimmed(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  // Text after the bracket is ignored and inner spaces go: "[ Fonts ] x" names "Fonts". "[]" is a
  // header too, with an empty name.
  return trimmed(t.substr(1, close - 1));
}

bool isComment(const std::string &line) {
  std::string t = trimmed(line);
  return !t.empty() && t.front() == ';';
}

// The key of a "key=value" line; nothing for comments and other lines.
std::optional<std::string> keyName(const std::string &line) {
  if (isComment(line)) return std::nullopt;
  // The first equals sign divides the line, so "a = b=c" has the key "a" and the rest belongs to
  // the value.
  size_t equals = line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return trimmed(line.substr(0, equals));
}

}  // namespace

ProfileFile ProfileFile::parse(const std::string &text) {
  ProfileFile file;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    size_t stop = newline == std::string::npos ? text.size() : newline;
    std::string line = text.substr(start, stop - start);
    bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.pop_back();
    // Only the first line decides the ending, and text() applies it to every line. Empty input has
    // no first line and keeps the default "\n".
    if (first) file.lineEnd_ = crlf ? "\r\n" : "\n";
    first = false;
    file.lines_.push_back(line);
    // The last line had no newline. Text that does end in one leaves the loop through its
    // condition instead, so no extra empty line is added.
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return file;
}

std::string ProfileFile::text() const {
  std::string out;
  for (const std::string &line : lines_) out += line + lineEnd_;
  return out;
}

std::optional<ProfileFile::Span> ProfileFile::findSection(const std::string &section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string> name = sectionName(lines_[i]);
    if (!name || !sameText(*name, section)) continue;
    // The section runs to the next header of whatever name, or to the end of the file. A later
    // section with the same name is not looked at.
    size_t end = i + 1;
    while (end < lines_.size() && !sectionName(lines_[end])) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> ProfileFile::findKey(const Span &span, const std::string &key) const {
  for (size_t i = span.header + 1; i < span.end; ++i) {
    std::optional<std::string> name = keyName(lines_[i]);
    if (name && sameText(*name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileFile::value(const std::string &section, const std::string &key) const {
  std::optional<Span> span = findSection(section);
  if (!span) return std::nullopt;
  std::optional<size_t> line = findKey(*span, key);
  if (!line) return std::nullopt;
  const std::string &text = lines_[*line];
  // findKey returns only lines with an equals sign, so find cannot fail here.
  return trimmed(text.substr(text.find('=') + 1));
}

void ProfileFile::setValue(const std::string &section, const std::string &key, const std::string &value) {
  std::string entry = key + "=" + value;
  std::optional<Span> span = findSection(section);
  if (!span) {
    // A blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.push_back("");
    lines_.push_back("[" + section + "]");
    lines_.push_back(entry);
    return;
  }
  if (std::optional<size_t> line = findKey(*span, key)) {
    const std::string &old = lines_[*line];
    // The key keeps its spelling and spacing up to the equals sign, while everything after it is
    // replaced: "Size = 10" set to 12 becomes "Size =12".
    lines_[*line] = old.substr(0, old.find('=') + 1) + value;
    return;
  }
  // Steps back over blank lines that separate this section from the next, but not past the header.
  // With the header at 0, one key at 1, blanks at 2 and 3 and end 4, the entry goes in at 2.
  size_t insertAt = span->end;
  while (insertAt > span->header + 1 && trimmed(lines_[insertAt - 1]).empty()) --insertAt;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
}

void ProfileFile::removeKey(const std::string &section, const std::string &key) {
  std::optional<Span> span = findSection(section);
  if (!span) return;
  if (std::optional<size_t> line = findKey(*span, key))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
}

void ProfileFile::removeSection(const std::string &section) {
  std::optional<Span> span = findSection(section);
  if (!span) return;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
}

}  // namespace glimra::platform

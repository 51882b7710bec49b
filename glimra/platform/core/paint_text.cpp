// DrawText: text laid out in a rectangle, with line breaks and mnemonics.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/user.h"

namespace {

struct Line {
  std::string text;    // without the '&' marks
  int underline = -1;  // index of the mnemonic character, -1 for none
};

// GetTextExtent packs the width into the low word and the height into the high word.
int textWidth(HDC dc, const std::string &s) {
  if (s.empty()) return 0;
  return LOWORD(GetTextExtent(dc, s.c_str(), static_cast<int>(s.size())));
}

// "Save && E&xit" becomes "Save & Exit" with underline 8. The first mark alone sets the underline,
// though later ones are removed as well; a '&' at the very end has nothing to mark and stays in
// the text.
Line stripPrefix(const std::string &raw, bool prefixes) {
  Line line;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (prefixes && raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != '&' && line.underline < 0) line.underline = static_cast<int>(line.text.size());
    }
    line.text += raw[i];
  }
  return line;
}

// Breaks one paragraph into lines no wider than width, at spaces.
void breakParagraph(HDC dc, const Line &paragraph, int width, std::vector<Line> *out) {
  const std::string &s = paragraph.text;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.size();
    if (textWidth(dc, s.substr(start)) > width) {
      size_t lastSpace = std::string::npos;
      // Remembers the last space whose preceding text still fits and stops at the first character
      // that goes past width.
      for (size_t i = start; i < s.size(); ++i) {
        if (s[i] == ' ' && textWidth(dc, s.substr(start, i - start)) <= width) lastSpace = i;
        if (textWidth(dc, s.substr(start, i - start + 1)) > width) break;
      }
      // A break must lie beyond start, or the line would be empty and the outer loop would never
      // advance.
      end = lastSpace != std::string::npos && lastSpace > start ? lastSpace : s.size();
    }
    Line line;
    line.text = s.substr(start, end - start);
    // Moves the mnemonic index from the paragraph to this line: index 12 in a line starting at 10
    // becomes 2. An index before or after the line, or -1, leaves the line without one.
    int u = paragraph.underline - static_cast<int>(start);
    if (u >= 0 && u < static_cast<int>(line.text.size())) line.underline = u;
    out->push_back(line);
    // The spaces at a break belong to neither line.
    start = end;
    while (start < s.size() && s[start] == ' ') ++start;
  }
  // An empty paragraph still gives one line, so blank lines keep their height.
  if (s.empty()) out->push_back(Line{});
}

std::vector<Line> layOut(HDC dc, const std::string &text, const RECT &r, UINT format) {
  std::vector<Line> lines;
  bool prefixes = (format & DT_NOPREFIX) == 0;
  // Line feeds aren't looked for here, so they stay in the text of the one line.
  if ((format & DT_SINGLELINE) != 0) {
    lines.push_back(stripPrefix(text, prefixes));
    return lines;
  }
  size_t start = 0;
  // The <= lets a last empty paragraph through: "a\n" gives two lines, and an empty text gives
  // one.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(start, end - start);
    // Accepts "\r\n" endings as well as a bare '\n'.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line paragraph = stripPrefix(raw, prefixes);
    if ((format & DT_WORDBREAK) != 0) {
      breakParagraph(dc, paragraph, std::max<LONG>(r.right - r.left, 1), &lines);
    } else {
      lines.push_back(paragraph);
    }
    start = end + 1;
  }
  return lines;
}

void underline(HDC dc, int x, int y, int width) {
  HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
  RECT bar{x, y, x + width, y + 1};
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
}

}  // namespace

// A negative count means the text ends at its null character; otherwise count bytes are read.
// Answers the height of all lines together.
int DrawText(HDC dc, const char *text, int count, RECT *r, UINT format) {
  if (dc == nullptr || text == nullptr || r == nullptr) return 0;
  std::string s = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
  std::vector<Line> lines = layOut(dc, s, *r, format);
  int lineHeight = HIWORD(GetTextExtent(dc, "Ay", 2));
  int height = lineHeight * static_cast<int>(lines.size());
  // Measures without drawing: the width of r is the wrapping limit on the way in, and right and
  // bottom are replaced on the way out. The result can be narrower than the limit.
  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const Line &line : lines) widest = std::max(widest, textWidth(dc, line.text));
    r->right = r->left + widest;
    r->bottom = r->top + height;
    return height;
  }
  int y = r->top;
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_VCENTER) != 0) y = r->top + (r->bottom - r->top - lineHeight) / 2;
    if ((format & DT_BOTTOM) != 0) y = r->bottom - lineHeight;
  }
  UINT options = (format & DT_NOCLIP) != 0 ? 0 : ETO_CLIPPED;
  for (const Line &line : lines) {
    int width = textWidth(dc, line.text);
    int x = r->left;
    if ((format & DT_CENTER) != 0) x = r->left + (r->right - r->left - width) / 2;
    if ((format & DT_RIGHT) != 0) x = r->right - width;
    ExtTextOut(dc, x, y, options, r, line.text.c_str(), static_cast<UINT>(line.text.size()), nullptr);
    if (line.underline >= 0) {
      // The bar starts after the width of the text before the mnemonic and lies on the bottom
      // pixel row of the line.
      int before = textWidth(dc, line.text.substr(0, static_cast<size_t>(line.underline)));
      int charWidth = textWidth(dc, line.text.substr(static_cast<size_t>(line.underline), 1));
      underline(dc, x + before, y + lineHeight - 1, charWidth);
    }
    y += lineHeight;
  }
  return height;
}

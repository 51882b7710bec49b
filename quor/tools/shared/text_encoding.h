// Which files are text, and in what encoding they are read: UTF-8 when they
// are well-formed UTF-8, Windows-1252 (Latin-1 with the usual extras in
// 0x80 to 0x9F) otherwise, as old archives are.
#ifndef QUOR_TOOLS_SHARED_TEXT_ENCODING_H
#define QUOR_TOOLS_SHARED_TEXT_ENCODING_H

#include <cstddef>
#include <string>
#include <string_view>

enum class TextEncoding { kUtf8, kWindows1252 };

bool isUtf8(std::string_view bytes);

// The encoding bytes are read in.
inline TextEncoding encodingOf(std::string_view bytes) {
  return isUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kWindows1252;
}

// bytes in encoding, as UTF-8. The five bytes Windows-1252 leaves undefined
// become the C1 controls of the same value.
std::string utf8Of(std::string_view bytes, TextEncoding encoding);

// The name the index records ("utf-8", "windows-1252"), and the encoding
// of such a name (UTF-8 for any other).
const char *encodingName(TextEncoding encoding);
TextEncoding encodingNamed(std::string_view name);

#endif

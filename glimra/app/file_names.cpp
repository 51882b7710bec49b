/*
 * Settles what a typed name means for the dialog. Folders are tried with changeDirectory, patterns
 * are told by hasWildcard, and for a plain name formatForExtension comes before
 * addDefaultExtension, since the storage decides which extension is added. Apart from
 * changeDirectory, which moves the whole process, these functions work on their arguments alone.
 */
#include "glimra/app/file_names.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "glimra/app/file_dialog.h"

int16_t changeDirectory(const char *path) {
  char before[PATH_MAX];
  // Without the present folder's path there would be no way back, so a failing getcwd refuses the
  // change.
  if (path == nullptr || *path == '\0' || getcwd(before, sizeof before) == nullptr) return 0;
  if (chdir(path) != 0) return 0;
  // A folder that can be entered but not listed is not entered.
  DIR *listing = opendir(".");
  if (listing == nullptr) {
    (void)chdir(before);
    return 0;
  }
  closedir(listing);
  return 1;
}

int16_t hasWildcard(const char *text) { return text != nullptr && std::strpbrk(text, "*?") != nullptr ? 1 : 0; }

namespace {

// Steps over leading "./" and "../" parts.
const char *pastRelativeParts(const char *name) {
  // Keeps the dots of relative parts from passing for an extension: ".././cat" yields "cat".
  for (;;) {
    if (std::strncmp(name, "./", 2) == 0) {
      name += 2;
    } else if (std::strncmp(name, "../", 3) == 0) {
      name += 3;
    } else {
      return name;
    }
  }
}

bool hasCapital(const char *text) {
  for (; *text != '\0'; ++text) {
    if (std::isupper(static_cast<unsigned char>(*text))) return true;
  }
  return false;
}

const char *baseNameOf(const char *name) {
  const char *slash = std::strrchr(name, '/');
  return slash != nullptr ? slash + 1 : name;
}

}  // namespace

void addDefaultExtension(char *name, int nameSize, const char *patterns) {
  const char *dot = std::strchr(patterns, '.');
  if (dot == nullptr || std::strchr(pastRelativeParts(name), '.') != nullptr) return;
  size_t length = std::strcspn(dot, ";");
  while (length > 1 && dot[length - 1] == ' ') --length;
  size_t used = std::strlen(name);
  // The sum leaves out the final null, so equality is already too long: "cat" with ".BMP" makes 7
  // characters and needs 8 bytes.
  if (used + length >= static_cast<size_t>(nameSize)) return;
  // Capitals in folder names do not count: "Pics/cat" gets ".bmp", "Pics/Cat" gets ".BMP".
  bool lower = !hasCapital(baseNameOf(name));
  for (size_t i = 0; i < length; ++i) {
    char c = dot[i];
    name[used + i] = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
  }
  name[used + length] = '\0';
}

uint16_t formatForExtension(const char *name, uint16_t format) {
  const char *dot = std::strrchr(baseNameOf(name), '.');
  if (dot == nullptr) return format;
  bool gifName = strcasecmp(dot, ".gif") == 0;
  bool bmpName = strcasecmp(dot, ".bmp") == 0 || strcasecmp(dot, ".rle") == 0;
  // Drops the storage bits but keeps depth and interlace. RGB at 24 bpp (0x048) with a ".gif" name
  // becomes GIF at 8 bpp (0x084), and 0x084 with ".bmp" becomes 0x044.
  uint16_t kept = static_cast<uint16_t>(format & ~kFormatStorages);
  if (gifName && (format & kFormatGif) == 0) {
    if ((format & (kFormat1Bpp | kFormat4Bpp | kFormat8Bpp)) == 0)
      kept = static_cast<uint16_t>((kept & ~kFormatDepths) | kFormat8Bpp);
    return static_cast<uint16_t>(kept | kFormatGif);
  }
  if (bmpName && (format & kFormatGif) != 0) return static_cast<uint16_t>(kept | kFormatRgb);
  return format;
}

#include "glimra/platform/core/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/profile_file.h"
#include "glimra/platform/core/window_system.h"

namespace glimra::platform {

namespace {

std::string homeFolder() {
  const char *home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd *entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The file's text; empty when it cannot be read (a missing file is empty).
// Plain reads: every picture opened asks for its memory ceiling here, and a
// stream's locale set-up would cost a batch tool more than the read itself.
std::string readText(const std::string &path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char block[4096];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

// Replaces the file with text through a temporary file beside it, so that a
// failed write leaves the old file whole.
bool writeText(const std::string &path, const std::string &text) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  std::string temporary = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, target, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

}  // namespace

std::string profilePath() {
  const char *explicitPath = std::getenv("GLIMRA_INI");
  if (explicitPath && *explicitPath) return explicitPath;
  const char *config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/glimra/win.ini";
  std::string home = homeFolder();
  if (home.empty()) return "";
  return home + "/.config/glimra/win.ini";
}

}  // namespace glimra::platform

using glimra::platform::ProfileFile;
using glimra::platform::profilePath;

// The [windows] "device" entry names the default printer, which the desktop
// knows when the file does not.
static bool isDeviceEntry(const char *section, const char *key) {
  return strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0;
}

static void defaultPrinterEntry(std::string *entry) {
  const glimra::platform::HostHooks *host = glimra::platform::windowSystem().host;
  if (host && host->defaultPrinterEntry) host->defaultPrinterEntry(entry);
}

int GetProfileString(const char *section, const char *key, const char *def, char *out, int size) {
  if (!out || size <= 0) return 0;
  std::string result = def ? def : "";
  std::string path = profilePath();
  if (section && key && !path.empty()) {
    ProfileFile file = ProfileFile::parse(glimra::platform::readText(path));
    if (auto value = file.value(section, key))
      result = *value;
    else if (isDeviceEntry(section, key))
      defaultPrinterEntry(&result);
  }
  size_t n = result.size() < static_cast<size_t>(size - 1) ? result.size() : size - 1;
  std::memcpy(out, result.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

// True when text can stand in its place on one line of the file: no line
// break, and for names nothing that would end or start another element.
static bool fitsOnTheLine(const char *text, const char *forbidden) {
  return !text || std::strpbrk(text, forbidden) == nullptr;
}

BOOL WriteProfileString(const char *section, const char *key, const char *value) {
  std::string path = profilePath();
  if (!section || !*section || path.empty()) return FALSE;
  if (!fitsOnTheLine(section, "]\r\n") || !fitsOnTheLine(key, "=\r\n") || !fitsOnTheLine(value, "\r\n") ||
      (key && (!*key || *key == '[' || *key == ';')))
    return FALSE;
  ProfileFile file = ProfileFile::parse(glimra::platform::readText(path));
  if (!key)
    file.removeSection(section);
  else if (!value)
    file.removeKey(section, key);
  else
    file.setValue(section, key, value);
  return glimra::platform::writeText(path, file.text()) ? TRUE : FALSE;
}

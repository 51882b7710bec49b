// The text of an initialisation file as lines, with the lookups and edits of
// GetProfileString and WriteProfileString. Lines that are not touched are
// written back exactly as they were read.
#ifndef GLIMRA_PLATFORM_CORE_PROFILE_FILE_H
#define GLIMRA_PLATFORM_CORE_PROFILE_FILE_H

#include <optional>
#include <string>
#include <vector>

namespace glimra::platform {

class ProfileFile {
 public:
  // Splits text into lines; "\r\n" and "\n" both end a line.
  static ProfileFile parse(const std::string &text);
  // The lines joined again, each ended the way the file's first line was.
  std::string text() const;

  // The value of key in section (both without regard to case, the first
  // match counting), spaces around it removed; nothing when absent.
  std::optional<std::string> value(const std::string &section, const std::string &key) const;
  // Sets key in section, adding the section at the end and the key after the
  // section's last entry when absent.
  void setValue(const std::string &section, const std::string &key, const std::string &value);
  void removeKey(const std::string &section, const std::string &key);
  void removeSection(const std::string &section);

 private:
  struct Span {
    size_t header;  // line of "[section]"
    size_t end;     // first line after the section
  };
  std::optional<Span> findSection(const std::string &section) const;
  std::optional<size_t> findKey(const Span &span, const std::string &key) const;

  std::vector<std::string> lines_;
  std::string lineEnd_ = "\n";
};

}  // namespace glimra::platform

#endif

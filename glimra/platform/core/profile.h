// Where the initialisation file lives.
#ifndef GLIMRA_PLATFORM_CORE_PROFILE_H
#define GLIMRA_PLATFORM_CORE_PROFILE_H

#include <string>

namespace glimra::platform {

// $GLIMRA_INI when set and not empty; else win.ini in the glimra folder of
// $XDG_CONFIG_HOME (when absolute) or of ~/.config. Empty when no home folder
// is known.
std::string profilePath();

}  // namespace glimra::platform

#endif

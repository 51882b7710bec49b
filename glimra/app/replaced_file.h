// Files written whole or not at all.
#ifndef GLIMRA_APP_REPLACED_FILE_H
#define GLIMRA_APP_REPLACED_FILE_H

#include <functional>

#include "glimra/image/byte_sink.h"

// Runs write on a sink backed by a new file in place of name (a temporary
// file in the same folder, removed if the program is stopped meanwhile), and
// puts it over name only when write answered true and everything reached the
// disk. False, name left as it was, when the file cannot be created, write
// fails or the file cannot be finished.
bool writeReplacing(const char *name, const std::function<bool(ByteSink &)> &write);

#endif

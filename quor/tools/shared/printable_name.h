// File names as messages show them.
#ifndef QUOR_TOOLS_SHARED_PRINTABLE_NAME_H
#define QUOR_TOOLS_SHARED_PRINTABLE_NAME_H

#include <string>
#include <string_view>

// name with every control character (C0, DEL and C1), every byte that is
// not part of well-formed UTF-8, and the backslash written as an escape
// (\n, \t, \r, \\ or \xHH), so that a message stays one line and shows the
// name unambiguously.
std::string printableName(std::string_view name);

#endif

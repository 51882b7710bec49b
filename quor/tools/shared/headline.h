// The headline a document is listed by, the same for both engines.
#ifndef QUOR_TOOLS_SHARED_HEADLINE_H
#define QUOR_TOOLS_SHARED_HEADLINE_H

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t kHeadlineBytes = 200;
// The headline is looked for at the start of a document only, so that the
// scanning engine finds it in its first block read.
constexpr size_t kHeadlineSearchBytes = 64 * 1024;

// The headline of a document whose text starts with text: its first line
// holding more than white space within the first kHeadlineSearchBytes,
// trimmed, and cut to at most kHeadlineBytes without splitting a UTF-8
// character; empty when there is none.
std::string headlineOf(std::string_view text);

#endif

// The one wording of a refused command-line option for the quor tools.
#ifndef QUOR_TOOLS_SHARED_OPTION_REFUSAL_H
#define QUOR_TOOLS_SHARED_OPTION_REFUSAL_H

#include <getopt.h>

#include <string>

// Why getopt_long refused the option it just answered answer (':' or '?')
// for, with opterr 0 and short options starting with ':': "option X needs a
// value", "option X takes no value", "ambiguous option X" or "unknown option
// X", X as the user wrote it (a long one without its "=value").
std::string optionRefusal(char *const *argv, int answer, const option *longOptions);

#endif

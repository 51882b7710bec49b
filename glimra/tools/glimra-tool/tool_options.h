// A glimra-tool command's arguments, read by getopt_long: --name value or
// --name=value, short options alone or bundled (-ri, -b8), operands among
// the options in any order, "--" before operands that start with '-', and
// -h or --help for the command's usage. A negative number is an operand or
// a value, never an option (trim takes edges left of the picture).
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_TOOL_OPTIONS_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_TOOL_OPTIONS_H

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// One option of a command.
struct ToolOption {
  const char *name;       // the long name, without "--"
  char letter;            // the short option, or 0 for none
  const char *valueName;  // the value's name ("N"); null for an option without one
  // Takes the option with its value (null for none); answers "" when taken,
  // else what is wrong with the value.
  std::function<std::string(const char *value)> take;
};

enum class ArgumentParse { kParsed, kHelp, kBad };

// Parses a command's arguments, argv[0] being the command's name: the
// options, then exactly one operand for each of operandNames, in order,
// into *operands. kHelp once the usage was printed on stdout; kBad once the
// reason was printed on stderr.
ArgumentParse parseToolArguments(int argc, char **argv, const std::vector<ToolOption> &options,
                                 std::initializer_list<const char *> operandNames, std::vector<const char *> *operands);

// The exit code a parse that stopped the command ends it with.
int exitCodeOf(ArgumentParse parse);

#endif

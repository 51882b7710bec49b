// The command line of quor-server.
#ifndef QUOR_TOOLS_SERVER_OPTIONS_H
#define QUOR_TOOLS_SERVER_OPTIONS_H

#include <optional>
#include <string>

struct ServerOptions {
  std::string root;
  std::string index;
  std::string database;
  std::string host = "127.0.0.1";
  int port = 0;
};

// The options of argv, or nothing with the reason in error (empty for --help).
std::optional<ServerOptions> parseServerOptions(int argc, char **argv, std::string &error);

constexpr const char *kServerUsage =
    "usage: quor-server (--index DB | --root DIR) --database NAME [--host ADDRESS] [--port N]\n"
    "Serves as database NAME the search database DB that quor-index built (a\n"
    "folder, or a stub file naming shards), or the text files under DIR read at\n"
    "every query (for small folders). Port 0 (the default) picks a free port;\n"
    "the port is printed on the first line of output.\n";

#endif

// The command line of quor-server.
#ifndef QUOR_TOOLS_SERVER_OPTIONS_H
#define QUOR_TOOLS_SERVER_OPTIONS_H

#include <string>

#include "quor/tools/server/connection_limits.h"
#include "quor/tools/server/request_caps.h"

// The port served when none is given (port 0 picks a free one).
constexpr int kDefaultPort = 7001;

// Carries the settings from the command line to the start of the server. parseServerOptions
// overwrites the defaults with what the user gave and returns them in a ParsedCommandLine, whose
// outcome tells main whether to serve, print kServerUsage, print the version or report the error.
struct ServerOptions {
  // For Run exactly one of root and index is set; the parser refuses both and neither.
  std::string root;
  std::string index;
  // Has no default: the parser refuses a command line without it.
  std::string database;
  // The loopback address, so other machines reach the server only when --host names another.
  std::string host = "127.0.0.1";
  int port = kDefaultPort;
  // As asked for. main works on a copy and may lower maxConnections there: 1024 descriptors and 4
  // workers leave 1024 - 64 - 4 * 16 = 896.
  ConnectionLimits limits;
  RequestCaps caps;
  int workers = 0;      // 0: as many as the machine has cores, at least 4
  std::string logFile;  // empty: stderr
  bool quiet = false;
};

// What the command line asks for; the options are whole only for Run.
struct ParsedCommandLine {
  enum Outcome { Run, Help, Version, BadUsage } outcome = Run;
  ServerOptions options;
  std::string error;  // for BadUsage: what was wrong
};

// Resets getopt's global state, so it may be called again, but not from two threads at once. A
// refusal comes back in error for the caller to print.
ParsedCommandLine parseServerOptions(int argc, char **argv);

// The defaults are written out by hand, so a change to one must be repeated here: 7001 is
// kDefaultPort, and 8388608 is the int64_t{8} << 20 of RequestCaps.
constexpr const char *kServerUsage =
    "usage: quor-server (--index=DB | --root=DIR) --database=NAME [OPTION]...\n"
    "Serves as database NAME the search database DB that quor-index built (a\n"
    "folder, or a stub file naming shards), or the text files under DIR read at\n"
    "every query (for small folders). The first line of output is\n"
    "\"listening on HOST port N\"; a line per request follows on stderr.\n"
    "\n"
    "  -i, --index=DB             the database quor-index built\n"
    "  -r, --root=DIR             the folder to scan at every query instead\n"
    "  -d, --database=NAME        the database name clients ask for\n"
    "  -H, --host=ADDRESS         the address to listen on (127.0.0.1)\n"
    "  -p, --port=N               the port to listen on (7001; 0 picks a free one)\n"
    "  -c, --max-connections=N    connections held at once (10000, lowered to\n"
    "                             what the descriptor limit allows)\n"
    "  -a, --max-per-address=N    connections from one client address (1000)\n"
    "      --idle-timeout=SEC     how long a client may stay silent (10)\n"
    "      --message-timeout=SEC  how long one request may take to arrive, and\n"
    "                             its response to leave (30)\n"
    "  -w, --workers=N            threads that search and read files (as many as\n"
    "                             the machine has cores, at least 4)\n"
    "      --max-hits=N           titles one search returns at most (500)\n"
    "      --max-examples=N       distinct example documents one search reads (100)\n"
    "      --max-example-bytes=N  bytes read of one example (1048576)\n"
    "      --max-example-bytes-in-all=N\n"
    "                             bytes read of all examples of a search (8388608)\n"
    "  -l, --log=FILE             append the log to FILE instead of stderr\n"
    "  -q, --quiet                no line per request (warnings and errors stay)\n"
    "  -h, --help                 this text\n"
    "  -V, --version              the version\n"
    "\n"
    "When full, the connection idle longest gives way to a newcomer (the oldest\n"
    "idle one from the same address when that address is at its limit); a\n"
    "connection whose request is being answered never does. SIGTERM or SIGINT:\n"
    "stop accepting, finish running requests (at most 5 seconds) and exit 0.\n"
    "SIGHUP: reopen the database and the log. Under systemd the listening\n"
    "socket may be passed in (LISTEN_FDS) and readiness is reported\n"
    "(NOTIFY_SOCKET). Exit status: 0 done, 1 failed, 2 bad usage.\n";

#endif

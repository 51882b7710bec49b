// quor-server: a sample search server over the text files of a folder.
#include <cstdio>
#include <string>

#include "quor/tools/server/collection.h"
#include "quor/tools/server/listener.h"
#include "quor/tools/server/options.h"
#include "quor/tools/server/session.h"

int main(int argc, char **argv) {
  std::string error;
  std::optional<ServerOptions> options = parseServerOptions(argc, argv, error);
  if (!options) {
    std::fputs(kServerUsage, error.empty() ? stdout : stderr);
    if (error.empty()) return 0;
    std::fprintf(stderr, "quor-server: %s\n", error.c_str());
    return 2;
  }
  std::optional<Collection> collection = Collection::open(options->root, error);
  if (!collection) {
    std::fprintf(stderr, "quor-server: %s\n", error.c_str());
    return 1;
  }
  int listener = listenOn(options->host, options->port, error);
  if (listener < 0) {
    std::fprintf(stderr, "quor-server: %s\n", error.c_str());
    return 1;
  }
  ServerContext context{*collection, options->host, options->database, {}};
  std::printf("listening on %s port %d\n", options->host.c_str(), boundPort(listener));
  std::fprintf(stderr, "quor-server: database %s, %zu documents under %s\n", options->database.c_str(),
               collection->documents().size(), options->root.c_str());
  std::fflush(stdout);
  serveForever(context, listener);
}

// quor-server: a search server over a Xapian index or a folder of text files.
#include <cstdio>
#include <memory>
#include <string>

#include "quor/tools/shared/collection.h"
#include "quor/tools/server/listener.h"
#include "quor/tools/server/options.h"
#include "quor/tools/server/scanning_engine.h"
#include "quor/tools/server/session.h"
#include "quor/tools/server/xapian_engine.h"

namespace {

// The index when one is named; otherwise the folder, scanned at every query.
std::unique_ptr<SearchEngine> openEngine(const ServerOptions &options, std::string &error) {
  if (!options.index.empty()) return XapianEngine::open(options.index, error);
  std::optional<Collection> collection = Collection::open(options.root, error);
  if (!collection) return nullptr;
  return std::make_unique<ScanningEngine>(std::move(*collection));
}

}  // namespace

int main(int argc, char **argv) {
  std::string error;
  std::optional<ServerOptions> options = parseServerOptions(argc, argv, error);
  if (!options) {
    std::fputs(kServerUsage, error.empty() ? stdout : stderr);
    if (error.empty()) return 0;
    std::fprintf(stderr, "quor-server: %s\n", error.c_str());
    return 2;
  }
  std::unique_ptr<SearchEngine> engine = openEngine(*options, error);
  if (engine == nullptr) {
    std::fprintf(stderr, "quor-server: %s\n", error.c_str());
    return 1;
  }
  int listener = listenOn(options->host, options->port, error);
  if (listener < 0) {
    std::fprintf(stderr, "quor-server: %s\n", error.c_str());
    return 1;
  }
  ServerContext context{*engine, options->host, options->database};
  std::printf("listening on %s port %d\n", options->host.c_str(), boundPort(listener));
  std::fprintf(stderr, "quor-server: database %s, %lld documents %s %s\n", options->database.c_str(),
               static_cast<long long>(engine->documentCount()), options->index.empty() ? "under" : "in the index",
               options->index.empty() ? options->root.c_str() : options->index.c_str());
  std::fflush(stdout);
  serveForever(context, listener);
}

// quor-server: a search server over a Xapian index or a folder of text files.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quor/tools/server/event_loop.h"
#include "quor/tools/server/listener.h"
#include "quor/tools/server/options.h"
#include "quor/tools/server/served_database.h"
#include "quor/tools/server/server_log.h"
#include "quor/tools/server/service_manager.h"
#include "quor/tools/server/worker_pool.h"
#include "quor/tools/shared/exit_codes.h"

namespace {

// Descriptors kept for what is not a connection: the listeners, the log,
// and the files and database tables each worker may hold open.
constexpr long kSpareDescriptors = 64;
constexpr long kDescriptorsPerWorker = 16;

// The signals the event loop takes in turn, blocked in every thread (the
// threads started later inherit the mask); a broken pipe is an error code.
void takeSignalsInTheLoop() {
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&handled, signal);
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int failed(const std::string &reason) {
  std::fprintf(stderr, "quor-server: %s\n", reason.c_str());
  return kExitFailed;
}

// The listeners the service manager passed, or the one on host and port.
bool openListeners(const ServerOptions &options, std::vector<int> &listeners, std::string &error) {
  if (!inheritedListeners(listeners, error)) return false;
  if (!listeners.empty()) return true;
  int listener = listenOn(options.host, options.port, error);
  if (listener < 0) return false;
  listeners.push_back(listener);
  return true;
}

// The connection limit the descriptors allow, with a warning when lower
// than asked.
int connectionsAllowed(const ServerOptions &options, int workers, ServerLog &log) {
  long descriptors = raiseDescriptorLimit();
  long room = descriptors - kSpareDescriptors - kDescriptorsPerWorker * workers;
  if (room >= options.limits.maxConnections) return options.limits.maxConnections;
  int allowed = static_cast<int>(std::max(room, 16L));
  log.warning("at most " + std::to_string(allowed) + " connections, not " +
              std::to_string(options.limits.maxConnections) + ": the process may open " + std::to_string(descriptors) +
              " descriptors");
  return allowed;
}

}  // namespace

int main(int argc, char **argv) {
  ParsedCommandLine command = parseServerOptions(argc, argv);
  switch (command.outcome) {
    case ParsedCommandLine::Help:
      std::fputs(kServerUsage, stdout);
      return std::fflush(stdout) == 0 ? kExitDone : kExitFailed;
    case ParsedCommandLine::Version:
      std::printf("quor-server %s\n", QUOR_TOOLS_VERSION);
      return std::fflush(stdout) == 0 ? kExitDone : kExitFailed;
    case ParsedCommandLine::BadUsage:
      std::fprintf(stderr, "quor-server: %s\nTry 'quor-server --help' for the options.\n", command.error.c_str());
      return kExitUsage;
    case ParsedCommandLine::Run:
      break;
  }
  const ServerOptions &options = command.options;
  takeSignalsInTheLoop();
  std::string error;
  ServerLog log;
  if (!log.open(options.logFile, options.quiet, error)) return failed(error);
  ServedDatabase database(options.index, options.root, [&log](const std::string &skipped) { log.warning(skipped); });
  if (!database.open(error)) return failed(error);
  std::vector<int> listeners;
  if (!openListeners(options, listeners, error)) return failed(error);

  int workers = WorkerPool::threadsFor(options.workers);
  ServingSettings settings{options.limits, options.caps, options.host, options.database};
  settings.limits.maxConnections = connectionsAllowed(options, workers, log);
  for (int listener : listeners) std::printf("listening on %s\n", listeningAt(listener).c_str());
  std::fflush(stdout);
  log.note("quor-server: database " + options.database + ", " + std::to_string(database.current()->documentCount()) +
           " documents " + database.where() + "; " + std::to_string(workers) + " workers, at most " +
           std::to_string(settings.limits.maxConnections) + " connections");
  EventLoop::Ending ending;
  {
    WorkerPool pool(workers);
    EventLoop loop(std::move(listeners), settings, database, pool, log);
    notifyServiceManager("READY=1");
    ending = loop.run(error);
    if (ending != EventLoop::Drained) {
      // Workers still answering cannot be waited for: end here.
      log.error(error);
      if (ending == EventLoop::Abandoned) log.note("quor-server: stopped");
      log.finish(2000);
      _exit(ending == EventLoop::Abandoned ? kExitDone : kExitFailed);
    }
  }
  log.note("quor-server: stopped");
  if (!log.finish(2000)) _exit(kExitDone);
  return kExitDone;
}

// quor-server over a Xapian index beside the scanning server, on the same
// real collection in one run: the plain-text documentation under
// /usr/share/doc (compressed files read through zlib), cut into documents
// of kLinesPerDocument lines until there are QUOR_BENCH_DOCUMENTS of them
// (100,000 by default). Reported: quor-index's time, peak memory and index
// size; for each server, query latency (median and 99th percentile) and
// throughput with 1, 16 and 64 concurrent clients over loopback, and the
// server's peak memory; for the indexed server, 64 front ends each
// connecting afresh for every query (the tail shows a listen queue too
// short), and one front end's searches while 4,000 connections from other
// loopback addresses hold the server open without asking (how many are
// answered within a second). Whole processes, as users run them.
//
// QUOR_BENCH_PEER_SERVER names another build's quor-server (the one before
// a change, say): it is measured beside ours over an index of the same
// collection built by the quor-index next to it.
//
// Run by hand: build/bench/bench_quor_index (it takes some minutes; CI only
// builds it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/plain_socket.h"
#include "tests/support/loopback_crowd.h"
#include "quor/apdu/apdu_init.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/apdu/implementation.h"
#include "quor/codec/lists.h"
#include "quor/profile/search_response.h"
#include "quor/transport/connection.h"
#include "quor/transport/header.h"
#include "quor/transport/init_exchange.h"
#include "quor/transport/requests.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerDocument = 60;
constexpr int32_t kMessageSize = 30000;
constexpr int32_t kHeadersWanted = 100;  // the library's initial limit
const int kClientCounts[] = {1, 16, 64};

// Queries a reader of package documentation might ask.
const char *const kQueries[] = {
    "license permission copyright",  "memory leak fix",           "security vulnerability", "configuration file syntax",
    "unicode utf-8 support",         "thread lock deadlock",      "network socket timeout", "compiler warning",
    "upgrade from previous release", "documentation manual page", "regression test suite",  "build system cmake",
};

long envNumber(const char *name, long fallback) {
  const char *text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

struct Collection {
  fs::path folder;
  size_t documents = 0;
  uint64_t bytes = 0;
};

// The text of a documentation file (gzip-compressed or not), or empty.
std::string readText(const fs::path &path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (file == nullptr) return text;
  char block[1 << 16];
  int got;
  while ((got = gzread(file, block, sizeof block)) > 0) text.append(block, static_cast<size_t>(got));
  gzclose(file);
  if (text.find('\0') != std::string::npos) text.clear();
  return text;
}

// Cuts text into documents of kLinesPerDocument lines under folder/name.
void writeParts(Collection &collection, const std::string &name, const std::string &text, size_t limit) {
  size_t start = 0;
  for (int part = 0; start < text.size() && collection.documents < limit; part++) {
    size_t end = start;
    for (int line = 0; line < kLinesPerDocument && end < text.size(); line++) {
      size_t newline = text.find('\n', end);
      end = newline == std::string::npos ? text.size() : newline + 1;
    }
    fs::path path = collection.folder / (name + "." + std::to_string(part) + ".txt");
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(text.data() + start, static_cast<std::streamsize>(end - start));
    collection.documents++;
    collection.bytes += end - start;
    start = end;
  }
}

Collection makeCollection(const fs::path &folder, size_t limit) {
  Collection collection{folder};
  std::vector<fs::path> sources;
  std::error_code failure;
  for (auto walk = fs::recursive_directory_iterator("/usr/share/doc", failure);
       walk != fs::recursive_directory_iterator(); walk.increment(failure))
    if (!failure && walk->is_regular_file() && !walk->is_symlink()) sources.push_back(walk->path());
  std::sort(sources.begin(), sources.end());
  for (const fs::path &source : sources) {
    if (collection.documents >= limit) break;
    std::string text = readText(source);
    std::string name = source.lexically_relative("/usr/share/doc").generic_string();
    // Hidden parts would be skipped by both servers: keep the names plain.
    std::replace(name.begin(), name.end(), '.', '_');
    if (!text.empty()) writeParts(collection, name, text, limit);
  }
  return collection;
}

uint64_t folderBytes(const fs::path &folder) {
  uint64_t total = 0;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

pid_t spawn(const std::vector<std::string> &argv, int outFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char *> args;
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string tool(const char *name) { return std::string(PROJECT_BINARY_DIR) + "/quor/tools/" + name; }

struct RunningServer {
  pid_t pid = -1;
  int port = 0;
};

RunningServer startServer(const std::vector<std::string> &options, const std::string &program = tool("quor-server")) {
  int out[2];
  RunningServer server;
  if (pipe(out) != 0) return server;
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), options.begin(), options.end());
  server.pid = spawn(argv, out[1]);
  close(out[1]);
  FILE *lines = fdopen(out[0], "r");
  char line[128] = {};
  if (server.pid > 0 && std::fgets(line, sizeof line, lines) != nullptr) {
    std::string text = line;
    server.port = std::atoi(text.substr(text.rfind(' ') + 1).c_str());
  }
  std::fclose(lines);
  return server;
}

void stopServer(RunningServer &server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
  server.pid = -1;
}

// The peak resident memory of a running process, in kB (VmHWM).
long peakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Framed requests, encoded once on this thread (the codec is not shared
// between threads): the Init and one search per query.
struct Requests {
  std::string init;
  std::vector<std::string> searches;
};

std::string framed(const char *apdu, size_t length) {
  std::string message(kQuorHeaderSize + length, ' ');
  writeQUORPacketHeader(message.data(), static_cast<int32_t>(length), 'z', "quor      ", ' ', ' ', '2');
  message.replace(kQuorHeaderSize, length, apdu, length);
  return message;
}

Requests encodeRequests() {
  Requests requests;
  std::vector<char> buffer(kMessageSize);
  InitAPDU *init = makeInitAPDU(1, 0, 0, 0, 0, kMessageSize, kMessageSize, kImplementationText,
                                defaultImplementationID(), defaultImplementationName(), defaultImplementationVersion(),
                                nullptr, const_cast<char *>(kImplementationText));
  int32_t space = kMessageSize;
  char *end = writeInitAPDU(init, buffer.data(), &space);
  freeInitAPDU(init);
  requests.init = framed(buffer.data(), static_cast<size_t>(end - buffer.data()));
  for (const char *query : kQueries) {
    std::string words = query;
    space = kMessageSize;
    end = generate_search_apdu(buffer.data(), &space, words.data(), "bench", nullptr, kHeadersWanted);
    requests.searches.push_back(framed(buffer.data(), static_cast<size_t>(end - buffer.data())));
  }
  return requests;
}

// One exchange: the request sent, the whole framed response read into reply.
bool exchange(int fd, const std::string &request, std::string &reply) {
  if (!sendAllPlain(fd, request.data(), request.size())) return false;
  reply.resize(kQuorHeaderSize);
  if (!receiveAllPlain(fd, reply.data(), kQuorHeaderSize)) return false;
  quor_header header;
  readQUORPacketHeader(reply.data(), &header);
  int32_t length = getQUORPacketLength(&header);
  if (length <= 0 || length > kMessageSize * 4) return false;
  reply.resize(kQuorHeaderSize + static_cast<size_t>(length));
  return receiveAllPlain(fd, reply.data() + kQuorHeaderSize, static_cast<size_t>(length));
}

// The headers of a search response, or -1 when it is no answer with titles.
int headersIn(const std::string &reply) {
  SearchResponseAPDU *response = nullptr;
  const char *apdu = reply.data() + kQuorHeaderSize;
  if (readSearchResponseAPDU(&response, apdu, reply.data() + reply.size()) == nullptr) return -1;
  QUORSearchResponse *records = response->DatabaseDiagnosticRecords;
  int headers =
      records == nullptr || records->Diagnostics != nullptr ? -1 : static_cast<int>(listLength(records->DocHeaders));
  freeQUORSearchResponse(records);
  freeSearchResponseAPDU(response);
  return headers;
}

struct Load {
  std::vector<double> latenciesMs;
  double seconds = 0;
  bool failed = false;
};

// One connection made and its Init exchanged; -1 when either failed.
int connectAndInit(int port, const Requests &requests) {
  int fd = connect_to_server("127.0.0.1", port);
  std::string reply;
  if (fd >= 0 && !exchange(fd, requests.init, reply)) {
    close_connection_to_server(fd);
    fd = -1;
  }
  return fd;
}

// clients connections each asking the queries in turn, until each has asked
// perClient of them or the time is up; afresh, each query on a connection
// of its own, opened and closed within its time, as a front end's first
// step does.
Load runLoad(int port, const Requests &requests, int clients, long perClient, double maxSeconds, bool afresh) {
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<bool> failed{false};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  auto deadline = std::make_shared<Clock::time_point>();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; c++) {
    threads.emplace_back([&, c] {
      int fd = afresh ? -1 : connectAndInit(port, requests);
      std::string reply;
      bool ok = afresh || fd >= 0;
      ready++;
      while (!go.load()) std::this_thread::yield();
      for (long i = 0; ok && i < perClient && Clock::now() < *deadline; i++) {
        const std::string &search = requests.searches[static_cast<size_t>(c + i) % requests.searches.size()];
        auto start = Clock::now();
        if (afresh) fd = connectAndInit(port, requests);
        ok = fd >= 0 && exchange(fd, search, reply);
        if (afresh && fd >= 0) {
          close_connection_to_server(fd);
          fd = -1;
        }
        if (ok)
          latencies[static_cast<size_t>(c)].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      if (!ok) failed = true;
      if (fd >= 0) close_connection_to_server(fd);
    });
  }
  while (ready.load() < clients) std::this_thread::yield();
  auto start = Clock::now();
  *deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
  go = true;
  for (std::thread &thread : threads) thread.join();
  Load load;
  load.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  load.failed = failed.load();
  for (const auto &own : latencies) load.latenciesMs.insert(load.latenciesMs.end(), own.begin(), own.end());
  std::sort(load.latenciesMs.begin(), load.latenciesMs.end());
  return load;
}

double percentile(const std::vector<double> &sorted, double fraction) {
  if (sorted.empty()) return 0;
  size_t at = std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())));
  return sorted[at];
}

struct Bench {
  Collection collection;
  fs::path index;
  double indexSeconds = 0;
  long indexPeakKb = 0;
  RunningServer scanning;
  RunningServer indexed;
  RunningServer peer;  // another build's server over the same index, when QUOR_BENCH_PEER_SERVER names it
  bool serving = false;  // both started and answering every query
  Requests requests;
  double medianMs[2][3] = {};
};

Bench &bench() {
  static Bench instance;
  return instance;
}

void BM_QuorIndex(benchmark::State &state) {
  Bench &b = bench();
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t pid = spawn({tool("quor-index"), "--root", b.collection.folder.string(), "--index", b.index.string()},
                      open("/dev/null", O_WRONLY));
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    b.indexSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    b.indexPeakKb = usage.ru_maxrss;
    state.SetIterationTime(b.indexSeconds);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("quor-index failed");
  }
  state.counters["documents"] = static_cast<double>(b.collection.documents);
  state.counters["text_MB"] = static_cast<double>(b.collection.bytes) / 1e6;
  state.counters["index_MB"] = static_cast<double>(folderBytes(b.index)) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(b.indexPeakKb) / 1e3;
}

bool answersQueries(const RunningServer &server, const char *label, size_t queries);

// Both servers over the collection and its index, once (after indexing).
bool serving() {
  Bench &b = bench();
  if (b.scanning.pid < 0) {
    b.scanning = startServer({"--root", b.collection.folder.string(), "--database", "bench", "--port", "0"});
    b.indexed = startServer({"--index", b.index.string(), "--database", "bench", "--port", "0"});
    if (const char *peer = std::getenv("QUOR_BENCH_PEER_SERVER")) {
      // Its own index, by the quor-index beside it: the formats may differ.
      fs::path index = b.index.string() + "-peer";
      pid_t indexing = spawn({(fs::path(peer).parent_path() / "quor-index").string(), "--root",
                              b.collection.folder.string(), "--index", index.string()},
                             open("/dev/null", O_WRONLY));
      waitpid(indexing, nullptr, 0);
      b.peer = startServer({"--index", index.string(), "--database", "bench", "--port", "0"}, peer);
    }
    // All of them on the index; one on the scanning server, which takes long.
    b.serving = b.scanning.port > 0 && b.indexed.port > 0 && answersQueries(b.scanning, "scanning", 1) &&
                answersQueries(b.indexed, "indexed", std::size(kQueries)) &&
                (b.peer.pid < 0 || answersQueries(b.peer, "peer", std::size(kQueries)));
  }
  return b.serving;
}

// range(0) of a benchmark: 0 the scanning server, 1 the indexed one, 2 the
// other build's indexed one.
const RunningServer &serverFor(int64_t which) {
  Bench &b = bench();
  return which == 0 ? b.scanning : which == 1 ? b.indexed : b.peer;
}

// One load on one server: range(0) which, range(1) clients.
void BM_QuorQueries(benchmark::State &state) {
  Bench &b = bench();
  if (!serving()) {
    state.SkipWithError("a server did not start or did not answer every query with titles");
    return;
  }
  bool indexed = state.range(0) != 0;
  int clients = static_cast<int>(state.range(1));
  const RunningServer &server = serverFor(state.range(0));
  // The scanning server reads every file per query: a few queries per client.
  long perClient = indexed ? 1000000 : (clients == 1 ? 5 : 1);
  double seconds = indexed ? static_cast<double>(envNumber("QUOR_BENCH_SECONDS", 3)) : 600;
  Load load;
  for (auto _ : state) {
    load = runLoad(server.port, b.requests, clients, perClient, seconds, false);
    state.SetIterationTime(load.seconds);
  }
  if (load.failed || load.latenciesMs.empty()) state.SkipWithError("an exchange failed");
  double median = percentile(load.latenciesMs, 0.5);
  size_t level = static_cast<size_t>(std::find(std::begin(kClientCounts), std::end(kClientCounts), clients) -
                                     std::begin(kClientCounts));
  if (state.range(0) < 2) b.medianMs[indexed ? 1 : 0][level] = median;
  state.counters["queries"] = static_cast<double>(load.latenciesMs.size());
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = percentile(load.latenciesMs, 0.99);
  state.counters["queries_per_s"] = static_cast<double>(load.latenciesMs.size()) / load.seconds;
  state.counters["server_peak_rss_MB"] = static_cast<double>(peakKilobytes(server.pid)) / 1e3;
  if (indexed && b.medianMs[0][level] > 0) state.counters["x_faster_median"] = b.medianMs[0][level] / median;
}

// The server answers the first queries with titles; otherwise the timings
// mean nothing.
bool answersQueries(const RunningServer &server, const char *label, size_t queries) {
  int fd = connect_to_server("127.0.0.1", server.port);
  std::string reply;
  bool ok = fd >= 0 && exchange(fd, bench().requests.init, reply);
  for (size_t i = 0; ok && i < std::min(queries, bench().requests.searches.size()); i++) {
    ok = exchange(fd, bench().requests.searches[i], reply);
    int headers = ok ? headersIn(reply) : -1;
    std::fprintf(stderr, "  %-8s %-32s %d titles\n", label, kQueries[i], headers);
    ok = headers > 0;
  }
  if (fd >= 0) close_connection_to_server(fd);
  return ok;
}

// kFrontEnds front ends at once, each query on a fresh connection, as the
// library's first search step connects: the tail shows a listen queue too
// short for them.
void BM_QuorFreshConnections(benchmark::State &state) {
  constexpr int kFrontEnds = 64;
  if (!serving()) {
    state.SkipWithError("a server did not start or did not answer every query with titles");
    return;
  }
  const RunningServer &server = serverFor(state.range(0));
  double seconds = static_cast<double>(envNumber("QUOR_BENCH_SECONDS", 3));
  Load load;
  for (auto _ : state) {
    load = runLoad(server.port, bench().requests, kFrontEnds, 1000000, seconds, true);
    state.SetIterationTime(load.seconds);
  }
  if (load.latenciesMs.empty()) state.SkipWithError("no exchange succeeded");
  state.counters["queries"] = static_cast<double>(load.latenciesMs.size());
  state.counters["median_ms"] = percentile(load.latenciesMs, 0.5);
  state.counters["p99_ms"] = percentile(load.latenciesMs, 0.99);
  state.counters["max_ms"] = load.latenciesMs.empty() ? 0 : load.latenciesMs.back();
  state.counters["failed"] = load.failed ? 1 : 0;
}

// A crowd of kCrowd connections from other loopback addresses holding the
// server open without asking (reopened when closed) while one front end
// connects afresh and searches, again and again: how many of its searches
// are answered within a second, and how fast.
void BM_QuorUnderCrowd(benchmark::State &state) {
  constexpr int kCrowd = 4000;
  constexpr int kTries = 100;
  if (!serving()) {
    state.SkipWithError("a server did not start or did not answer every query with titles");
    return;
  }
  if (raisedDescriptorLimit() < kCrowd + 200) {
    state.SkipWithError("too few descriptors for the crowd");
    return;
  }
  const RunningServer &server = serverFor(state.range(0));
  std::vector<double> latencies;
  int served = 0;
  int reopened = 0;
  for (auto _ : state) {
    Crowd crowd(server.port, kCrowd);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto start = Clock::now();
    for (int i = 0; i < kTries; i++) {
      auto asked = Clock::now();
      int fd = connectAndInit(server.port, bench().requests);
      std::string reply;
      bool ok = fd >= 0 && exchange(fd, bench().requests.searches[static_cast<size_t>(i) % std::size(kQueries)], reply) &&
                headersIn(reply) > 0;
      if (fd >= 0) close_connection_to_server(fd);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
      if (ok) latencies.push_back(ms);
      if (ok && ms <= 1000) served++;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    reopened = crowd.reopened();
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["served_within_1s"] = served;
  state.counters["tries"] = kTries;
  state.counters["median_ms"] = percentile(latencies, 0.5);
  state.counters["p99_ms"] = percentile(latencies, 0.99);
  state.counters["crowd_reopened"] = reopened;
  state.counters["server_peak_rss_MB"] = static_cast<double>(peakKilobytes(server.pid)) / 1e3;
}

}  // namespace

int main(int argc, char **argv) {
  Bench &b = bench();
  char name[] = "/tmp/quor-bench-index-XXXXXX";
  fs::path work = mkdtemp(name);
  auto limit = static_cast<size_t>(envNumber("QUOR_BENCH_DOCUMENTS", 100000));
  std::fprintf(stderr, "bench_quor_index: cutting /usr/share/doc into %zu documents under %s\n", limit, work.c_str());
  b.collection = makeCollection(work / "docs", limit);
  b.index = work / "index";
  b.requests = encodeRequests();
  benchmark::Initialize(&argc, argv);
  // Run in this order: the index first, then each load on the scanning
  // server and on the index side by side.
  benchmark::RegisterBenchmark("BM_QuorIndex", BM_QuorIndex)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  std::vector<int> servers = {0, 1};
  if (std::getenv("QUOR_BENCH_PEER_SERVER") != nullptr) servers.push_back(2);
  for (int clients : kClientCounts)
    for (int server : servers)
      benchmark::RegisterBenchmark("BM_QuorQueries", BM_QuorQueries)
          ->Args({server, clients})
          ->ArgNames({"server", "clients"})
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  // The indexed servers only: the scanning one is too slow for a crowd.
  using Function = void (*)(benchmark::State &);
  const std::pair<const char *, Function> connecting[] = {{"BM_QuorFreshConnections", BM_QuorFreshConnections},
                                                          {"BM_QuorUnderCrowd", BM_QuorUnderCrowd}};
  for (const auto &[title, function] : connecting)
    for (int server : servers)
      if (server != 0)
        benchmark::RegisterBenchmark(title, function)
            ->Arg(server)
            ->ArgName("server")
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  int status = b.serving ? 0 : 1;
  stopServer(b.scanning);
  stopServer(b.indexed);
  stopServer(b.peer);
  fs::remove_all(work);
  return status;
}

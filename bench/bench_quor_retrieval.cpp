// Retrieving a large document from quor-server over loopback with
// GET_DOCUMENT, side by side with two peers in the same run: a plain socket
// exchange of the same request and response sizes, one round trip after
// another (a peer thread answering canned bytes, the client writing each
// answer to a file), and a plain copy of the same bytes in one stream (the
// client reading and writing 1 MiB blocks). peak_rss_growth_kB shows that
// the client's memory does not grow with the document.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/plain_socket.h"
#include "quor.h"
#include "quor/apdu/apdu_search_response.h"
#include "quor/api/state.h"
#include "quor/codec/lists.h"
#include "quor/profile/search_response.h"
#include "quor/transport/header.h"
#include "quor/transport/requests.h"
#include "quor/util/memory.h"

// Writes two documents of known size into a temporary folder, starts the server over it and times
// fetching each document through the library against two plain loopback transfers. The title list
// that QUERY_TITLES leaves in the library's state links the parts, so listTitles must succeed
// before a benchmark runs: titleOfSize searches that list, and chunkMessageSizes takes a
// document's ID from it. The benchmarks write their output under relative names, so main moves
// into the temporary folder first and deletes it at the end, after the server has stopped.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// Text bytes per round trip in the plain exchange. 1 MiB takes 37 exchanges, 36 full ones and a
// last one of 4576 bytes; the buffers of twice this size leave room for what the encoding adds.
constexpr int32_t kChunk = 29000;

struct Setup {
  fs::path folder;
  // Both fields keep these values until startServer fills them; main tests them before it queries
  // or kills the server.
  pid_t server = -1;
  int port = 0;
  // Titles listed by size in bytes: 1 MB first, 10 MB second.
  std::vector<int64_t> sizes = {1 << 20, 10 << 20};
};

Setup &setup() {
  static Setup instance;
  return instance;
}

// Starts quor-server over the folder and reads the port it prints.
void startServer(Setup &s) {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string program = std::string(PROJECT_BINARY_DIR) + "/quor/tools/quor-server";
  std::string root = s.folder.string();
  char *argv[] = {program.data(),
                  const_cast<char *>("--root"),
                  root.data(),
                  const_cast<char *>("--database"),
                  const_cast<char *>("bench"),
                  const_cast<char *>("--port=0"),
                  const_cast<char *>("--quiet"),
                  nullptr};
  posix_spawn(&s.server, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its copy of the write end, so fgets sees end of file, and does not wait
  // forever, if the server exits without printing.
  close(out[1]);
  FILE *lines = fdopen(out[0], "r");
  char line[128] = {};
  if (std::fgets(line, sizeof line, lines) != nullptr) {
    std::string text = line;
    // The port is what follows the last space; stoi stops at the newline. In a line without a
    // space, rfind gives npos and npos + 1 wraps to 0, so the whole line is parsed.
    s.port = std::stoi(text.substr(text.rfind(' ') + 1));
  }
  std::fclose(lines);
}

// Lists the two documents, best (the 10 MB one, more occurrences) last.
bool listTitles() {
  std::string host = "127.0.0.1", database = "bench", words = "payload";
  return QUERY_TITLES(2, 0, host.data(), database.data(), words.data(), setup().port) == QUOR_OK;
}

// Finds a title by its length, so the benchmarks don't depend on the order of the list. This works
// because the documents differ in size; -1 means not listed, and callers skip the benchmark.
int16_t titleOfSize(int64_t size) {
  for (int16_t i = 0; i < quor::state().lcount; i++)
    if (quor::state().srchinfo[i]->length == size) return i;
  return -1;
}

// ru_maxrss is a high-water mark of this process alone: it does not fall when memory is freed, and
// the server's memory is not in it. A difference of two readings is therefore above 0 only if the
// code between them passed every earlier peak.
long peakRssKilobytes() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_QuorGetDocument(benchmark::State &state) {
  int64_t size = state.range(0);
  int16_t title = titleOfSize(size);
  if (title < 0) {
    state.SkipWithError("the document is not listed");
    return;
  }
  long before = peakRssKilobytes();
  for (auto _ : state) {
    // A writable array, because a string literal can't be passed as a plain char pointer.
    char type[] = "TEXT";
    if (GET_DOCUMENT(title, type) != QUOR_OK) state.SkipWithError("GET_DOCUMENT failed");
  }
  // The library's output lands in the current folder, which main has set. The check runs once,
  // after the timed loop, on the file the last pass left.
  if (fs::file_size("quor.$$$") != static_cast<uintmax_t>(size)) state.SkipWithError("short document");
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKilobytes() - before);
}

// The exact message sizes of the library's exchange for one chunk.
struct MessageSizes {
  size_t request;
  size_t response;
};

// Sends nothing: it encodes a real request and a real response into a scratch buffer and takes
// each size from how far the returned end pointer moved. start is inclusive and end exclusive, so
// end - start is the text length.
MessageSizes chunkMessageSizes(int16_t title, int32_t start, int32_t end) {
  const quor::fdc *listed = quor::state().srchinfo[title];
  std::vector<char> buffer(kChunk * 2);
  int32_t space = static_cast<int32_t>(buffer.size());
  char *request = generate_retrieval_apdu(buffer.data(), &space, listed->ID, 1, start, end, "TEXT", "bench");
  size_t requestSize = request - buffer.data();
  // The text stays unset, since only its length matters here.
  char *text = static_cast<char *>(fs_malloc(end - start));
  auto **texts = appendToList<QUORDocumentText>(
      nullptr, makeQUORDocumentText(duplicateAny(listed->ID), -1, makeAny(end - start, text)));
  QUORSearchResponse *records =
      makeQUORSearchResponse(nullptr, nullptr, nullptr, nullptr, texts, nullptr, nullptr, nullptr);
  SearchResponseAPDU *response = makeSearchResponseAPDU(1, 1, 1, 2, -1, -1, nullptr, records);
  // Both encoders get space by address, so it goes back to the full buffer size before the second
  // one.
  space = static_cast<int32_t>(buffer.size());
  char *written = writeSearchResponseAPDU(response, buffer.data(), &space);
  size_t responseSize = written - buffer.data();
  freeSearchResponseAPDU(response);
  freeQUORSearchResponse(records);
  return {kQuorHeaderSize + requestSize, kQuorHeaderSize + responseSize};
}

// A listening socket on 127.0.0.1 and a free port, its address in address.
int loopbackListener(sockaddr_in &address) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
  listen(listener, 4);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
  return listener;
}

// The peer: answers each request of its size with a response of its size.
void plainPeer(int listener, std::vector<MessageSizes> exchanges) {
  int fd = accept(listener, nullptr, nullptr);
  std::vector<char> buffer(kChunk * 2, 'p');
  for (const MessageSizes &sizes : exchanges) {
    if (!receiveAllPlain(fd, buffer.data(), sizes.request) || !sendAllPlain(fd, buffer.data(), sizes.response)) break;
  }
  close(fd);
}

void BM_PlainSocketExchange(benchmark::State &state) {
  int64_t size = state.range(0);
  int16_t title = titleOfSize(size);
  if (title < 0) {
    state.SkipWithError("the document is not listed");
    return;
  }
  // The sizes are worked out before the timed loop, so encoding is not part of the measurement.
  std::vector<MessageSizes> exchanges;
  for (int64_t start = 0; start < size; start += kChunk)
    exchanges.push_back(chunkMessageSizes(title, static_cast<int32_t>(start),
                                          static_cast<int32_t>(std::min<int64_t>(start + kChunk, size))));
  sockaddr_in address = {};
  int listener = loopbackListener(address);
  std::vector<char> request(kChunk * 2, 'q'), response(kChunk * 2);
  for (auto _ : state) {
    std::thread peer(plainPeer, listener, exchanges);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    FILE *out = std::fopen("plain.out", "wb");
    for (const MessageSizes &sizes : exchanges) {
      if (!sendAllPlain(fd, request.data(), sizes.request) || !receiveAllPlain(fd, response.data(), sizes.response)) {
        state.SkipWithError("plain exchange failed");
        break;
      }
      std::fwrite(response.data(), 1, sizes.response, out);
    }
    std::fclose(out);
    close(fd);
    // The client's socket is closed first, so a peer still waiting after a failed exchange sees
    // the connection end and returns. The join must come before the thread object is destroyed, or
    // the program terminates.
    peer.join();
  }
  close(listener);
  // Counts document bytes, not the larger number sent with headers, so the rates of the three
  // benchmarks compare directly.
  state.SetBytesProcessed(state.iterations() * size);
}

// The peer of the plain copy: sends size bytes in one stream.
void streamingPeer(int listener, int64_t size) {
  int fd = accept(listener, nullptr, nullptr);
  std::vector<char> block(1 << 20, 'p');
  for (int64_t left = size; left > 0;) {
    size_t count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    if (!sendAllPlain(fd, block.data(), count)) break;
    left -= static_cast<int64_t>(count);
  }
  // Closing marks the end of the data: the client's recv then returns 0 and its loop stops.
  close(fd);
}

void BM_PlainSocketCopy(benchmark::State &state) {
  int64_t size = state.range(0);
  sockaddr_in address = {};
  int listener = loopbackListener(address);
  std::vector<char> block(1 << 20);
  for (auto _ : state) {
    std::thread peer(streamingPeer, listener, size);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    FILE *out = std::fopen("plain.out", "wb");
    int64_t received = 0;
    // recv may return less than a block, so the loop adds up what arrives. An error ends it just
    // as the end of the stream does; the comparison with size below tells them apart.
    for (ssize_t got; (got = recv(fd, block.data(), block.size(), 0)) > 0; received += got)
      std::fwrite(block.data(), 1, static_cast<size_t>(got), out);
    std::fclose(out);
    close(fd);
    peer.join();
    if (received != size) state.SkipWithError("plain copy cut short");
  }
  close(listener);
  state.SetBytesProcessed(state.iterations() * size);
}

// The arguments must equal the values in Setup::sizes, because titleOfSize looks for an exact
// match.
BENCHMARK(BM_QuorGetDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSocketExchange)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSocketCopy)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// Two documents of repeated text, named by size.
void writeDocuments(const Setup &s) {
  const std::string line = "payload line of the benchmark document, plain text\n";
  for (int64_t size : s.sizes) {
    std::ofstream out(s.folder / ("doc-" + std::to_string(size) + ".txt"), std::ios::binary);
    std::string text;
    while (static_cast<int64_t>(text.size() + line.size()) <= size) text += line;
    // Pads to the exact size. The line has 51 bytes, so 1048576 takes 20560 lines (1048560 bytes)
    // and 16 fill characters.
    text.append(static_cast<size_t>(size - static_cast<int64_t>(text.size())), 'x');
    out << text;
  }
}

}  // namespace

int main(int argc, char **argv) {
  Setup &s = setup();
  // An array, since mkdtemp replaces the X characters in place.
  char name[] = "/tmp/quor-bench-XXXXXX";
  s.folder = mkdtemp(name);
  writeDocuments(s);
  startServer(s);
  fs::path previous = fs::current_path();
  fs::current_path(s.folder);
  int status = 1;
  if (s.port > 0 && listTitles()) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    status = 0;
  } else {
    std::fprintf(stderr, "bench_quor_retrieval: quor-server did not list the documents\n");
  }
  fs::current_path(previous);
  // The server is stopped and reaped before its root folder is removed.
  if (s.server > 0) {
    kill(s.server, SIGTERM);
    waitpid(s.server, nullptr, 0);
  }
  fs::remove_all(s.folder);
  return status;
}

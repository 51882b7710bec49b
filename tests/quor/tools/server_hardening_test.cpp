// quor-server against clients and files that try to stall, exhaust or lead
// it astray: silent and crawling clients, all slots taken, requests that ask
// for too much, files replaced or swapped while it serves, folders it may
// not read and names no identifier can carry. The server runs as a child
// process on 127.0.0.1 with its default limits (short time limits only where
// the time limits are under test), with each engine: the folder scanned at
// every query and the index quor-index builds.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quor/apdu/apdu_init.h"
#include "quor/tools/support/processes.h"
#include "quor/tools/support/raw_client.h"
#include "quor/transport/header.h"
#include "quor/transport/support/time_limits.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kIdleSeconds = 0.3;
constexpr double kMessageSeconds = 0.8;
constexpr int kMaxClients = 64;

enum class Engine { Scanning, Indexed };

class ServerHardening : public ::testing::TestWithParam<Engine> {
 protected:
  // quor-server over root_ with the engine under test and these options,
  // run by launcher; the index is built first by quor-index, run by the
  // same launcher.
  std::unique_ptr<processes::Server> serve(const std::vector<std::string> &launcher = {},
                                           const std::vector<std::string> &options = {}) {
    std::vector<std::string> serving = {"--database", "docs"};
    serving.insert(serving.end(), options.begin(), options.end());
    if (GetParam() == Engine::Scanning) {
      serving.insert(serving.end(), {"--root", root_.path.string()});
      return std::make_unique<processes::Server>(serving, launcher);
    }
    std::string index = (index_.path / "db").string();
    std::vector<std::string> argv = launcher;
    argv.insert(argv.end(), {processes::toolPath("quor-index"), "--root", root_.path.string(), "--index", index});
    processes::Result indexed = processes::run(argv);
    EXPECT_EQ(indexed.status, 0) << indexed.err;
    indexerWarnings_ = indexed.err;
    serving.insert(serving.end(), {"--index", index});
    return std::make_unique<processes::Server>(serving, launcher);
  }

  // What was reported about the files passed over: by the scanning server
  // when it starts, by quor-index for the index.
  std::string warnings(processes::Server &server) {
    return GetParam() == Engine::Scanning ? server.errorOutput() : indexerWarnings_;
  }

  TempFolder root_;
  TempFolder index_;
  std::string indexerWarnings_;
};

// A plain TCP connection that speaks only as the test says.
struct Socket {
  explicit Socket(int port) : fd(connect_to_server("127.0.0.1", port)) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  // True when the server closed the connection within seconds.
  bool closedWithin(double seconds) const {
    timeval limit = {static_cast<time_t>(seconds),
                     static_cast<suseconds_t>((seconds - static_cast<int>(seconds)) * 1e6)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte;
    ssize_t got = recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
  }
  int fd;
};

TEST_P(ServerHardening, ASilentOrCrawlingClientIsClosedWithinItsLimit) {
  writeFile(root_.path / "a.txt", "Alpha\n");
  // The limits themselves are under test: short ones keep it quick.
  std::unique_ptr<processes::Server> server = serve(
      {}, {"--idle-timeout=" + std::to_string(kIdleSeconds), "--message-timeout=" + std::to_string(kMessageSeconds)});
  ASSERT_GT(server->port(), 0);
  struct Case {
    const char *what;
    std::function<void(int fd)> talk;
  };
  const Case cases[] = {
      {"silent from the start", [](int) {}},
      {"part of a header", [](int fd) { send(fd, "00000", 5, MSG_NOSIGNAL); }},
      {"a header and part of its request", [](int fd) { send(fd, "0000000100z2quor        0abc", 28, MSG_NOSIGNAL); }},
      {"a byte at a time, never idle",
       [](int fd) {
         std::string header = "0000000100z2quor        0" + std::string(100, 'x');
         for (char byte : header)
           if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || usleep(100000) != 0) return;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Socket client(server->port());
    ASSERT_GE(client.fd, 0);
    auto started = Clock::now();
    std::thread talker(c.talk, client.fd);
    EXPECT_TRUE(client.closedWithin(kMessageSeconds + 2));
    EXPECT_LT(secondsSince(started), kMessageSeconds + 2);
    shutdown(client.fd, SHUT_RDWR);
    talker.join();
  }
}

TEST_P(ServerHardening, SixtyFourIdleConnectionsDoNotKeepTheNextClientWaiting) {
  writeFile(root_.path / "a.txt", "Alpha\n");
  std::unique_ptr<processes::Server> server = serve();
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < kMaxClients; i++) idle.push_back(std::make_unique<Socket>(server->port()));
  auto started = Clock::now();
  int32_t answered = 0;
  while (answered <= 0 && secondsSince(started) < 1.0) {
    answered = RawClient(server->port()).maxLength;
    if (answered <= 0) usleep(50000);
  }
  EXPECT_GT(answered, 0) << "not served within a second";
}

// A client may announce a record size too small for any answer, even one
// without titles; the server answers nothing to it and goes on serving.
TEST_P(ServerHardening, ASearchWithoutHitsForATinyRecordSizeLeavesTheServerServing) {
  writeFile(root_.path / "a.txt", "Alpha\n");
  std::unique_ptr<processes::Server> server = serve();
  {
    RawClient tiny(server->port());
    ASSERT_GT(tiny.maxLength, 0);
    // The Init again, announcing 8 bytes: the server takes the smaller size.
    InitAPDU *init = makeInitAPDU(1, 0, 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    int32_t space = tiny.maxLength;
    char *written = writeInitAPDU(init, tiny.request.data() + kQuorHeaderSize, &space);
    freeInitAPDU(init);
    ASSERT_NE(written, nullptr);
    const auto length = static_cast<int32_t>(written - tiny.request.data()) - kQuorHeaderSize;
    ASSERT_GT(interpret_message(tiny.request.data(), length, tiny.response.data(), tiny.maxLength, tiny.fd, 0), 0);
    EXPECT_EQ(searched(tiny, "nowhere", {}, 10), -1);
  }
  RawClient client(server->port());
  EXPECT_EQ(retrieved(client, "a.txt", 6), "Alpha\n");
}

TEST_P(ServerHardening, ClientsReconnectingAtOnceAtSixtyFourAreAllServed) {
  writeFile(root_.path / "a.txt", "Alpha\n");
  std::unique_ptr<processes::Server> server = serve();
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kMaxClients; i++) {
    clients.emplace_back([&] {
      for (int round = 0; round < 5; round++) {
        RawClient client(server->port());
        if (client.maxLength <= 0 || retrieved(client, "a.txt", 6) != "Alpha\n") refused++;
      }
    });
  }
  for (std::thread &client : clients) client.join();
  EXPECT_EQ(refused, 0);
}

TEST_P(ServerHardening, RequestsAskingTooMuchAnswerInBoundsWhileOthersAreServed) {
  for (int i = 0; i < 2000; i++)
    writeFile(root_.path / "many" / (std::to_string(i) + ".txt"), "word " + std::to_string(i));
  std::string big;
  while (big.size() < (size_t{4} << 20))
    big += "example words in a large document number " + std::to_string(big.size()) + "\n";
  writeFile(root_.path / "big.txt", big);
  writeFile(root_.path / "a.txt", "Alpha\n");
  std::unique_ptr<processes::Server> server = serve();
  // The client waits as long as the bound below (a sanitizer build is slow).
  ScopedTimeLimits patient("5", "30", "30");
  struct Case {
    const char *what;
    const char *seeds;
    std::vector<std::string> examples;
    int32_t maxDocs;
  };
  const Case cases[] = {
      {"20,000 hits", "word", {}, 20000},
      {"1,400 examples of a large document", "", std::vector<std::string>(1400, local("big.txt", 1 << 30)), 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RawClient heavy(server->port(), 65536);
    ASSERT_GT(heavy.maxLength, 0);
    std::atomic<bool> done{false};
    int headers = -2;
    auto started = Clock::now();
    std::thread asking([&] {
      headers = searched(heavy, c.seeds, c.examples, c.maxDocs);
      done = true;
    });
    // Meanwhile another client is answered promptly, again and again.
    RawClient other(server->port());
    double slowest = 0;
    for (int i = 0; i < 20 && !done; i++) {
      auto asked = Clock::now();
      EXPECT_EQ(retrieved(other, "a.txt", 6), "Alpha\n");
      slowest = std::max(slowest, secondsSince(asked));
    }
    asking.join();
    EXPECT_GE(headers, 1) << "the heavy request was answered";
    EXPECT_LE(headers, 500);
    EXPECT_LT(secondsSince(started), 30.0);
    EXPECT_LT(slowest, 1.0) << "another client waited for the heavy request";
  }
}

TEST_P(ServerHardening, TheCapOnHitsIsAnOption) {
  for (int i = 0; i < 10; i++) writeFile(root_.path / (std::to_string(i) + ".txt"), "word " + std::to_string(i));
  std::unique_ptr<processes::Server> server = serve({}, {"--max-hits=3"});
  RawClient client(server->port());
  EXPECT_EQ(searched(client, "word", {}, 100), 3);
}

TEST_P(ServerHardening, AListedFileReplacedAfterStartIsNeverServedAsWhatItNowIs) {
  TempFolder outside;
  writeFile(outside.path / "secret.txt", "outside secret\n");
  writeFile(root_.path / ".hidden.txt", "hidden secret\n");
  for (const char *name : {"fifo.txt", "hidden-link.txt", "outside-link.txt", "kept.txt"})
    writeFile(root_.path / name, "listed text\n");
  std::unique_ptr<processes::Server> server = serve();
  fs::remove(root_.path / "fifo.txt");
  ASSERT_EQ(mkfifo((root_.path / "fifo.txt").c_str(), 0600), 0);
  fs::remove(root_.path / "hidden-link.txt");
  fs::create_symlink(root_.path / ".hidden.txt", root_.path / "hidden-link.txt");
  fs::remove(root_.path / "outside-link.txt");
  fs::create_symlink(outside.path / "secret.txt", root_.path / "outside-link.txt");
  RawClient client(server->port());
  ASSERT_GT(client.maxLength, 0);
  for (const char *name : {"fifo.txt", "hidden-link.txt", "outside-link.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(retrieved(client, name, 12), "diagnostic 02");
  }
  // A scan reads every listed file: the FIFO must not hold it up either. The
  // index answers from what it holds, all four; their retrieval is refused.
  EXPECT_EQ(searched(client, "listed", {}, 10), GetParam() == Engine::Scanning ? 1 : 4);
  EXPECT_EQ(retrieved(client, "kept.txt", 12), "listed text\n");
}

TEST_P(ServerHardening, AFolderSwappedForALinkDuringRetrievalsNeverLeadsOutside) {
  TempFolder outside;
  writeFile(outside.path / "doc.txt", "outside!!!!\n");
  writeFile(root_.path / "sub" / "doc.txt", "inside text\n");
  std::unique_ptr<processes::Server> server = serve();
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    fs::path sub = root_.path / "sub", aside = root_.path / ".sub-aside";
    auto started = Clock::now();
    while (!stop && secondsSince(started) < 10) {
      std::error_code ignored;
      fs::rename(sub, aside, ignored);
      fs::create_directory_symlink(outside.path, sub, ignored);
      fs::remove(sub, ignored);
      fs::rename(aside, sub, ignored);
    }
  });
  RawClient client(server->port());
  int inside = 0, leaked = 0;
  for (int i = 0; i < 3000 && client.maxLength > 0; i++) {
    std::string text = retrieved(client, "sub/doc.txt", 12);
    inside += text == "inside text\n" ? 1 : 0;
    leaked += text == "outside!!!!\n" ? 1 : 0;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(leaked, 0);
  EXPECT_GT(inside, 0) << "the swap loop left nothing to retrieve";
}

TEST_P(ServerHardening, AnUnreadableFolderIsSkippedWithAWarningAndTheRestIsListed) {
  writeFile(root_.path / "a.txt", "shared word\n");
  writeFile(root_.path / "locked" / "b.txt", "shared word\n");
  writeFile(root_.path / "z" / "c.txt", "shared word\n");
  // As root every folder is readable: run the server as nobody then.
  std::vector<std::string> launcher;
  if (geteuid() == 0) launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  fs::permissions(root_.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(root_.path / "locked", fs::perms::none);
  fs::permissions(index_.path, fs::perms::all);
  std::unique_ptr<processes::Server> server = serve(launcher);
  std::string warnings = this->warnings(*server);
  fs::permissions(root_.path / "locked", fs::perms::owner_all);
  ASSERT_GT(server->port(), 0) << warnings;
  // For the index the folder is passed over by quor-index.
  const char *skipped =
      GetParam() == Engine::Scanning ? "skipping locked: cannot be listed" : "skipped locked: cannot be listed";
  EXPECT_NE(warnings.find(skipped), std::string::npos) << warnings;
  RawClient client(server->port());
  EXPECT_EQ(searched(client, "shared", {}, 10), 2) << "both readable documents are listed";
}

TEST_P(ServerHardening, OnlyNamesAnIdentifierCanCarryAreListed) {
  // 255 characters fit the identifiers' name field with its terminator; 256 do not.
  std::string folder(200, 'f');
  std::string fits = folder + "/" + std::string(54, 'a');
  std::string tooLong = folder + "/" + std::string(55, 'b');
  writeFile(root_.path / fits, "common\n");
  writeFile(root_.path / tooLong, "common\n");
  // The index keeps a name on one line: both engines refuse a line break.
  writeFile(root_.path / "line\nbreak.txt", "common\n");
  std::unique_ptr<processes::Server> server = serve();
  std::string warnings = this->warnings(*server);
  EXPECT_NE(warnings.find("too long"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find(" line\\nbreak.txt: its name holds a line break\n"), std::string::npos) << warnings;
  RawClient client(server->port());
  EXPECT_EQ(searched(client, "common", {}, 10), 1);
  EXPECT_EQ(retrieved(client, fits, 7), "common\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerHardening, ::testing::Values(Engine::Scanning, Engine::Indexed),
                         [](const ::testing::TestParamInfo<Engine> &engine) {
                           return engine.param == Engine::Scanning ? "Scanning" : "Indexed";
                         });

}  // namespace

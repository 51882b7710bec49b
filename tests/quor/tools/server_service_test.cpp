// quor-server run as an operator and a service manager run it: its log line
// per request, SIGHUP (database and log reopened, still serving), SIGTERM
// (a clean exit 0 within seconds), and socket activation with readiness
// reported on a notification socket, as systemd passes them.
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quor/tools/support/processes.h"
#include "quor/tools/support/raw_client.h"
#include "quor/transport/support/time_limits.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Milliseconds, as waitForError, NotifySocket::next and poll take them. The loops that watch a log
// file compare seconds, so they divide by 1000 and give up after 10.
constexpr int kWaitMs = 10000;

// The line of log holding text, or empty.
std::string lineWith(const std::string &log, const std::string &text) {
  // Only the first match counts, so a text that occurs in several lines gives the earliest one.
  size_t at = log.find(text);
  if (at == std::string::npos) return "";
  // The search runs backwards from the match. With no line break before it the match is in the
  // first line, which starts at 0.
  size_t start = log.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  // A last line still without its line break is returned too: find gives npos, and the huge count
  // makes substr run to the end of the log.
  return log.substr(start, log.find('\n', at) - start);
}

class ServerService : public ::testing::Test {
 protected:
  // "Alpha words\n" is 12 bytes, the length the retrieval below asks for and the bytes=12 its log
  // line must show.
  void SetUp() override { writeFile(root_.path / "a.txt", "Alpha words\n"); }
  // The caller's options follow the fixed ones. The launcher and passedFd matter only to the
  // socket activation test, which starts the server through a shell with an open socket.
  std::unique_ptr<processes::Server> serve(const std::vector<std::string> &options = {},
                                           const std::vector<std::string> &launcher = {}, int passedFd = -1) {
    std::vector<std::string> argv = {"--root", root_.path.string(), "--database", "docs"};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<processes::Server>(argv, launcher, passedFd);
  }
  TempFolder root_;
};

TEST_F(ServerService, EveryRequestLeavesALineWithWhatItAskedAndGot) {
  std::unique_ptr<processes::Server> server = serve();
  ASSERT_GT(server->port(), 0);
  {
    RawClient client(server->port());
    // The search words carry a line break and an escape character. The log must show them as \n
    // and \x1B inside the quotes, so that one request stays one line.
    EXPECT_EQ(searched(client, "alpha\nforged line\x1b[2J", {}, 10), 1);
    EXPECT_EQ(retrieved(client, "a.txt", 12), "Alpha words\n");
    EXPECT_EQ(retrieved(client, "none.txt", 5), "diagnostic 02");
    // A search in a database the server does not have, asked last. The answer and the APDU it came
    // in are separate structures, and each is freed.
    SearchResponseAPDU *apdu = nullptr;
    freeQUORSearchResponse(client.search("alpha", {}, 10, &apdu, "other"));
    freeSearchResponseAPDU(apdu);
  }
  // The line of the last request is awaited before the log is copied, because an answer can reach
  // the client before its line is seen here. The lines of the earlier requests are expected to be
  // there by then.
  ASSERT_TRUE(server->waitForError(" other search ", kWaitMs));
  std::string log = server->errorOutput();
  struct Case {
    const char *find;
    const char *expected;  // the line after its time
  };
  // Each find text must first occur in the line meant. " search " also stands in the line for the
  // database other, but the docs search was made earlier and so is found first.
  const Case cases[] = {
      {" init ", " 127.0.0.1 - init - - ok "},
      {" search ", " 127.0.0.1 docs search \"alpha\\nforged\\x20line\\x1B[2J\" hits=1 ok "},
      {"a.txt", " 127.0.0.1 docs retrieve \"a.txt\" bytes=12 ok "},
      {"none.txt", " 127.0.0.1 docs retrieve \"none.txt\" - diagnostic=02 "},
      {" other ", " 127.0.0.1 other search - - diagnostic=01 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.find);
    std::string line = lineWith(log, c.find);
    ASSERT_FALSE(line.empty()) << log;
    // The time fills indexes 0 to 23, so the rest begins at 24 with the space that opens each
    // expected text. Only that prefix is compared, since the duration behind it varies from run to
    // run.
    EXPECT_EQ(line.substr(24, std::string(c.expected).size()), c.expected) << line;
    EXPECT_TRUE(line.ends_with("ms")) << line;
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[23], 'Z') << "the time, in UTC to the millisecond";
  }
  EXPECT_EQ(log.find("forged line"), std::string::npos) << "a line break from a client made a line";
}

TEST_F(ServerService, QuietLeavesOutTheRequestLinesButNotTheWarnings) {
  std::unique_ptr<processes::Server> server = serve({"--quiet"});
  {
    RawClient client(server->port());
    EXPECT_EQ(searched(client, "alpha", {}, 10), 1);
  }
  int fd = connect_to_server("127.0.0.1", server->port());
  // 18 bytes of HTTP request and 7 spaces make the 25 sent.
  ASSERT_EQ(send(fd, "GET / HTTP/1.0\r\n\r\n       ", 25, MSG_NOSIGNAL), 25);
  ASSERT_TRUE(server->waitForError("warning: 127.0.0.1 sent what is not a request", kWaitMs));
  close(fd);
  // The warning came after the search was answered, so waiting for it first gives a search line
  // time to appear before its absence is checked.
  EXPECT_EQ(server->errorOutput().find(" search "), std::string::npos);
}

TEST_F(ServerService, AFolderEntryItSkipsIsAWarningInItsLog) {
  // A line break is a legal character in a POSIX file name, but it would split a line of the log.
  writeFile(root_.path / "line\nbreak.txt", "Alpha\n");
  TempFolder logs;
  fs::path log = logs.path / "server.log";
  std::unique_ptr<processes::Server> server = serve({"--log=" + log.string()});
  ASSERT_GT(server->port(), 0);
  std::string logged;
  auto started = Clock::now();
  // Polls every 20 ms, for at most 10 seconds. On a timeout the loop just ends, and the checks
  // below fail and print what was logged.
  while (logged.find("skipping") == std::string::npos && secondsSince(started) < kWaitMs / 1000) {
    usleep(20000);
    logged = readFileText(log);
  }
  // Finding " warning: " in the line that lineWith cuts out proves that the escaped name and the
  // label share one line. If there is no such line, lineWith gives an empty string and the check
  // fails.
  EXPECT_NE(lineWith(logged, "skipping line\\nbreak.txt: its name holds a line break").find(" warning: "),
            std::string::npos)
      << logged;
  EXPECT_EQ(server->errorOutput().find("skipping"), std::string::npos) << "the log file, not standard error";
  EXPECT_EQ(server->stop(), 0);
}

TEST_F(ServerService, HangUpReopensTheDatabaseAndTheLogAndKeepsServing) {
  TempFolder logs;
  fs::path log = logs.path / "server.log";
  std::unique_ptr<processes::Server> server = serve({"--log=" + log.string()});
  ASSERT_GT(server->port(), 0);
  // This connection stays open across the SIGHUP, to be searched again afterwards.
  RawClient before(server->port());
  EXPECT_EQ(searched(before, "alpha", {}, 10), 1);
  // The operator adds a document and rotates the log.
  writeFile(root_.path / "b.txt", "Alpha again\n");
  // A rename does not disturb a file that is already open: the server goes on writing to
  // server.log.1 until it opens the path anew.
  fs::rename(log, logs.path / "server.log.1");
  ASSERT_EQ(kill(server->pid(), SIGHUP), 0);
  // Both loops below measure from this moment, so together they wait at most about 10 seconds.
  auto started = Clock::now();
  while (!fs::exists(log) && secondsSince(started) < kWaitMs / 1000) usleep(20000);
  std::string reopened;
  // The new file can exist before anything is written to it, so its text is awaited separately.
  while (reopened.find("reopened") == std::string::npos && secondsSince(started) < kWaitMs / 1000) {
    usleep(20000);
    reopened = readFileText(log);
  }
  EXPECT_NE(reopened.find("database docs reopened"), std::string::npos) << reopened;
  EXPECT_EQ(searched(before, "alpha", {}, 10), 2) << "a connection open before is served from the reopened database";
  RawClient after(server->port());
  EXPECT_EQ(searched(after, "alpha", {}, 10), 2);
  // Stopping the server before the two files are read means that nothing more is written to them.
  EXPECT_EQ(server->stop(), 0) << "SIGHUP did not end it";
  // Lines are written as the writer gets to them: one from just before the
  // rotation may land in either file, those after it in the new one.
  std::string rotated = readFileText(logs.path / "server.log.1"), fresh = readFileText(log);
  EXPECT_NE((rotated + fresh).find(" search \"alpha\" hits=1 "), std::string::npos);
  EXPECT_NE(fresh.find(" search \"alpha\" hits=2 "), std::string::npos) << fresh;
  EXPECT_EQ(rotated.find("hits=2"), std::string::npos);
}

TEST_F(ServerService, TerminationEndsItWithStatusZeroAndALineSayingSo) {
  // Each signal gets a server of its own, since the one before has ended.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::unique_ptr<processes::Server> server = serve();
    ASSERT_GT(server->port(), 0);
    // A client that stays connected and asks nothing must not hold up the exit. A maxLength above
    // 0 shows that its init was answered, so the connection was being served when the signal came.
    RawClient idle(server->port());
    ASSERT_GT(idle.maxLength, 0);
    auto started = Clock::now();
    ASSERT_EQ(kill(server->pid(), signal), 0);
    ASSERT_TRUE(server->waitForError("quor-server: stopped", kWaitMs));
    EXPECT_EQ(server->stop(), 0);
    // Measured from before the signal until stop has returned, so it covers the whole shutdown.
    EXPECT_LT(secondsSince(started), 6.0);
    EXPECT_EQ(server->errorOutput().find("error"), std::string::npos);
  }
}

// A datagram socket at a path, as a service manager listens for readiness.
struct NotifySocket {
  // The result of bind is kept in bound because a constructor cannot use gtest's ASSERT macros;
  // the test checks it. SOCK_CLOEXEC keeps the started server from inheriting this end.
  NotifySocket(const fs::path &at) : path(at.string()) {
    fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed address, so the path stays
    // null-terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  }
  ~NotifySocket() { close(fd); }
  // The next datagram within ms, or empty.
  std::string next(int ms) const {
    pollfd wait = {fd, POLLIN, 0};
    // Anything but 1 means a timeout or a failed poll, and both give an empty string.
    if (poll(&wait, 1, ms) != 1) return "";
    char text[512];
    // On a datagram socket one recv takes exactly one message, so two notifications sent in quick
    // succession still come back one by one.
    ssize_t got = recv(fd, text, sizeof text, 0);
    return got > 0 ? std::string(text, static_cast<size_t>(got)) : "";
  }
  std::string path;
  int fd;
  bool bound;
};

TEST_F(ServerService, ServesTheSocketAServiceManagerPassesAndReportsReadiness) {
  TempFolder run;
  NotifySocket notify(run.path / "notify");
  ASSERT_TRUE(notify.bound);
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at 0, so the kernel picks a free one; getsockname below tells which.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, SOMAXCONN), 0);
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
  int port = ntohs(address.sin_port);
  // As systemd starts a socket-activated service: the socket as descriptor
  // 3, LISTEN_PID the service's own process.
  setenv("NOTIFY_SOCKET", notify.path.c_str(), 1);
  // The shell writes its own process id into LISTEN_PID, and exec keeps that id for the server
  // that replaces it. $0 is the first word after the script, the program, and $@ holds its
  // arguments. NOTIFY_SOCKET is inherited from this process, so it is set only around the start.
  std::unique_ptr<processes::Server> server =
      serve({}, {"/bin/sh", "-c", "LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\" \"$@\""}, listener);
  unsetenv("NOTIFY_SOCKET");
  // The server has its own copy of the descriptor. With this one closed, the connection made below
  // can only be accepted by the server.
  close(listener);
  EXPECT_EQ(server->port(), port) << "it listens on the socket passed, not a port of its own";
  EXPECT_EQ(notify.next(kWaitMs), "READY=1");
  RawClient client(port);
  EXPECT_EQ(searched(client, "alpha", {}, 10), 1);
  // Each notification is awaited before the next signal is sent, which fixes the order:
  // RELOADING=1, READY=1 again, then STOPPING=1.
  ASSERT_EQ(kill(server->pid(), SIGHUP), 0);
  EXPECT_EQ(notify.next(kWaitMs), "RELOADING=1");
  EXPECT_EQ(notify.next(kWaitMs), "READY=1");
  kill(server->pid(), SIGTERM);
  EXPECT_EQ(notify.next(kWaitMs), "STOPPING=1");
  EXPECT_EQ(server->stop(), 0);
}

TEST_F(ServerService, RefusesAPassedDescriptorThatIsNoListeningSocket) {
  TempFolder run;
  writeFile(run.path / "plain", "not a socket");
  // An open descriptor of the wrong kind: a regular file, passed just as the listening socket is
  // in the test before.
  int file = open((run.path / "plain").c_str(), O_RDONLY);
  processes::Server server({"--root", root_.path.string(), "--database", "docs"},
                           {"/bin/sh", "-c", "LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\" \"$@\""}, file);
  close(file);
  // A port of 0 is how a server that never came to listen shows here; other tests assert a port
  // above 0 before they go on.
  EXPECT_EQ(server.port(), 0);
  EXPECT_EQ(server.stop(), 1);
  EXPECT_NE(server.errorOutput().find("descriptor 3 passed by the service manager is not a listening stream socket"),
            std::string::npos);
}

TEST(ServiceUnits, PassTheServiceManagersOwnCheck) {
  const char *analyze = "/usr/bin/systemd-analyze";
  // The test is skipped, not failed, on machines without systemd.
  if (access(analyze, X_OK) != 0) GTEST_SKIP() << "no systemd-analyze";
  std::string units = std::string(PROJECT_BINARY_DIR) + "/quor/tools/systemd/";
  processes::Result checked =
      processes::run({analyze, "verify", "--man=no", units + "quor-server.service", units + "quor-server.socket"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  // A complaint printed with status 0 would pass the check above, so standard error must be empty
  // as well.
  EXPECT_EQ(checked.err, "");
}

}  // namespace

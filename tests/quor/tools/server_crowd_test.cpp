// quor-server under a crowd, with its default limits: thousands of
// connections from other loopback addresses that hold it open saying little
// or nothing, reopened whenever it closes them, while a real client is
// served; front ends connecting afresh all at once; and, with the limits
// under test lowered, which connection gives way when it is full.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quor/tools/support/processes.h"
#include "quor/tools/support/raw_client.h"
#include "quor/transport/support/time_limits.h"
#include "quor/util/support/temp_folder.h"
#include "tests/support/file_contents.h"
#include "tests/support/loopback_crowd.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCrowd = 4000;

// True when the server closed fd (within ms).
bool closedByServer(int fd, int ms) {
  pollfd wait = {fd, POLLIN, 0};
  if (poll(&wait, 1, ms) != 1) return false;
  char byte;
  ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno == ECONNRESET);
}

// The threads of process pid.
int threadsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}


class ServerCrowd : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(root_.path / "a.txt", "Alpha\n"); }
  std::unique_ptr<processes::Server> serve(const std::vector<std::string> &options = {}) {
    std::vector<std::string> argv = {"--root", root_.path.string(), "--database", "docs", "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<processes::Server>(argv);
  }
  TempFolder root_;
};

TEST_F(ServerCrowd, ARealClientIsServedWithinASecondWhileAQuietCrowdHoldsItOpen) {
  long descriptors = raisedDescriptorLimit();
  int size = static_cast<int>(std::min<long>(kCrowd, descriptors - 200));
  ASSERT_GT(size, 500) << "too few descriptors for a crowd";
  std::unique_ptr<processes::Server> server = serve();
  ASSERT_GT(server->port(), 0);
  Crowd crowd(server->port(), size);
  EXPECT_GT(crowd.held(), size * 9 / 10);
  int served = 0;
  double slowest = 0;
  for (int round = 0; round < 20; round++) {
    auto started = Clock::now();
    RawClient client(server->port());
    if (client.maxLength > 0 && retrieved(client, "a.txt", 6) == "Alpha\n") served++;
    slowest = std::max(slowest, secondsSince(started));
    usleep(100000);
  }
  EXPECT_EQ(served, 20);
  EXPECT_LT(slowest, 1.0);
  // The crowd costs the server no thread: its workers and the log's writer.
  EXPECT_LE(threadsOf(server->pid()), static_cast<int>(std::max(4u, std::thread::hardware_concurrency())) + 2);
}

TEST_F(ServerCrowd, SixtyFourFrontEndsConnectingAtOnceWaitNoSecondForTheQueue) {
  std::unique_ptr<processes::Server> server = serve();
  ASSERT_GT(server->port(), 0);
  constexpr int kFrontEnds = 64;
  constexpr int kRounds = 8;
  std::vector<std::vector<double>> seconds(kFrontEnds);
  std::atomic<int> failed{0};
  std::atomic<int> ready{0};
  std::vector<std::thread> frontEnds;
  for (int f = 0; f < kFrontEnds; f++) {
    frontEnds.emplace_back([&, f] {
      for (int round = 0; round < kRounds; round++) {
        // All connect at once, each round afresh.
        ready++;
        while (ready.load() < kFrontEnds * (round + 1)) std::this_thread::yield();
        auto started = Clock::now();
        RawClient client(server->port());
        if (client.maxLength <= 0 || retrieved(client, "a.txt", 6) != "Alpha\n") failed++;
        seconds[static_cast<size_t>(f)].push_back(secondsSince(started));
      }
    });
  }
  for (std::thread &frontEnd : frontEnds) frontEnd.join();
  std::vector<double> all;
  for (const auto &own : seconds) all.insert(all.end(), own.begin(), own.end());
  std::sort(all.begin(), all.end());
  double median = all[all.size() / 2];
  double p99 = all[all.size() * 99 / 100];
  EXPECT_EQ(failed, 0);
  // A connection dropped from a full queue is tried again after a second.
  EXPECT_LT(p99, std::max(5 * median, 0.5)) << "median " << median << " s";
}

TEST_F(ServerCrowd, WhenFullTheConnectionIdleLongestGivesWayToTheNewcomer) {
  constexpr int kLimit = 20;  // the limit under test
  std::unique_ptr<processes::Server> server = serve({"--max-connections=" + std::to_string(kLimit)});
  std::vector<int> idle;
  for (int i = 0; i < kLimit; i++) {
    idle.push_back(connectFrom(2, 1 + i, server->port()));
    ASSERT_GE(idle.back(), 0);
    // The oldest is in the middle of a request: no less idle for it.
    if (i == 0) {
      ASSERT_EQ(send(idle[0], "00000", 5, MSG_NOSIGNAL), 5);
    }
    usleep(5000);  // in order of age
  }
  usleep(100000);
  // Each newcomer, kept open, takes the place of the oldest idle one.
  std::vector<std::unique_ptr<RawClient>> newcomers;
  for (int round = 0; round < 2; round++) {
    newcomers.push_back(std::make_unique<RawClient>(server->port()));
    EXPECT_EQ(retrieved(*newcomers.back(), "a.txt", 6), "Alpha\n");
  }
  EXPECT_TRUE(closedByServer(idle[0], 2000));
  EXPECT_TRUE(closedByServer(idle[1], 2000));
  for (int i = 2; i < kLimit; i++) EXPECT_FALSE(closedByServer(idle[static_cast<size_t>(i)], 0)) << i;
  for (int fd : idle) close(fd);
}

TEST_F(ServerCrowd, AnAddressAtItsLimitGivesUpItsOwnOldestConnection) {
  std::unique_ptr<processes::Server> server = serve({"--max-per-address=3"});
  std::vector<int> same;
  for (int i = 0; i < 3; i++) {
    same.push_back(connectFrom(3, 1, server->port()));
    usleep(5000);
  }
  int other = connectFrom(3, 2, server->port());
  usleep(100000);
  int newcomer = connectFrom(3, 1, server->port());
  EXPECT_TRUE(closedByServer(same[0], 2000));
  EXPECT_FALSE(closedByServer(same[1], 100));
  EXPECT_FALSE(closedByServer(same[2], 0));
  EXPECT_FALSE(closedByServer(other, 0));
  EXPECT_FALSE(closedByServer(newcomer, 0));
  for (int fd : same) close(fd);
  close(other);
  close(newcomer);
}

}  // namespace

/*
 * Runs READSRC on small description files written to the temporary directory and checks which
 * words it copies into the caller's three buffers. The buffers start out holding "old-..." values,
 * so a key that was not picked up shows as its old value. READSRC answers 1 both for a readable
 * file and for a missing one, so these tests tell the outcomes apart by the buffers alone. The
 * table gives the parsing rules as input and expected output.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "quor.h"

namespace {

// Room for 49 characters and the terminating null, which is why the long value in the table is
// expected to end after 49.
constexpr size_t kCallerBuffer = 50;
constexpr size_t kGuard = 16;

// One of the caller's 50-byte buffers, followed by guard bytes that READSRC
// must never touch.
struct CallerBuffer {
  char bytes[kCallerBuffer + kGuard];

  // The '#' fill has to come first: strcpy then overwrites just the start, and the guard bytes
  // keep their mark. The initial text must fit into 50 bytes with its null, or the guard would
  // already be damaged before the call.
  explicit CallerBuffer(const char *initial) {
    std::memset(bytes, '#', sizeof bytes);
    std::strcpy(bytes, initial);
  }
  bool guard_intact() const {
    for (size_t i = kCallerBuffer; i < sizeof bytes; ++i) {
      if (bytes[i] != '#') {
        return false;
      }
    }
    return true;
  }
};

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's file.
std::string write_file(const std::string &name, const std::string &content) {
  std::string path = testing::TempDir() + name + "." + std::to_string(getpid());
  std::FILE *file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return path;
}

struct Case {
  const char *what;
  std::string content;
  const char *server;
  const char *port;
  const char *db;
};

const std::string kLongValue(60, 'v');

// Handling starts with the second line that holds a colon, and that line counts: in "no colon
// here", ":ip-name first.example", ":database-name db1" the host stays old but db1 is taken. From
// there on, lines are handled with or without a colon. In the long-line case 98 k's and a space
// fill one 99-character part, so the next part begins exactly at ":tcp-port" and is recognised as
// a key.
const Case kCases[] = {
    {"a typical description",
     "(:source\n"
     "   :version  3\n"
     "   :ip-address \"192.0.2.1\"\n"
     "   :ip-name \"search.example.org\"\n"
     "   :tcp-port 210\n"
     "   :database-name \"books\"\n"
     "   :cost 0.00\n"
     ")\n",
     "search.example.org", "210", "books"},
    {"only the first line has a colon", ":ip-name first.example\nip-name x\n:tcp-port\n", "old-server", "old-port",
     "old-db"},
    {"a key on the first colon line is ignored", "no colon here\n:ip-name first.example\n:database-name db1\n",
     "old-server", "old-port", "db1"},
    {"lines after the second colon line are handled without a colon", ":a\n:b\n:ip-name host\nplain line\n", "host",
     "old-port", "old-db"},
    {"other-case keys are ignored", ":x\n:IP-NAME upper\n:Tcp-Port 1\n:database-name ok\n", "old-server", "old-port",
     "ok"},
    {"a repeated key overwrites", ":x\n:tcp-port 210\n:tcp-port 8000\n", "old-server", "8000", "old-db"},
    {"a value keeps only its first word", ":x\n:database-name \"my books\"\n", "old-server", "old-port", "my"},
    {"a key without a value sets nothing", ":x\n:ip-name\n:tcp-port   \n", "old-server", "old-port", "old-db"},
    {"carriage returns and tabs separate words", ":x\r\n:ip-name\thost.example\r\n:tcp-port 7\r\n", "host.example", "7",
     "old-db"},
    {"a long line is read in 99-character parts", ":x\n:y\n" + std::string(98, 'k') + " :tcp-port 4321\n", "old-server",
     "4321", "old-db"},
    {"a long value is cut to 49 characters", ":x\n:ip-name " + kLongValue + "\n",
     "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv", "old-port", "old-db"},
    {"an empty file", "", "old-server", "old-port", "old-db"},
};

TEST(Readsrc, ReadsTheThreeKeys) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    std::string path = write_file("source_description_test.src", c.content);
    // Fresh buffers for each case, so that a value set by the previous file cannot pass for a
    // result of this one.
    CallerBuffer server("old-server"), port("old-port"), db("old-db");
    EXPECT_EQ(READSRC(path.data(), server.bytes, port.bytes, db.bytes), 1);
    EXPECT_STREQ(server.bytes, c.server);
    EXPECT_STREQ(port.bytes, c.port);
    EXPECT_STREQ(db.bytes, c.db);
    EXPECT_TRUE(server.guard_intact() && port.guard_intact() && db.guard_intact());
    std::remove(path.c_str());
  }
}

TEST(Readsrc, MissingFileLeavesTheBuffers) {
  std::string path = testing::TempDir() + "source_description_test_absent.src." + std::to_string(getpid());
  // Clears a leftover from an earlier process with the same id; the call normally fails because
  // there is nothing to remove.
  std::remove(path.c_str());
  CallerBuffer server("old-server"), port("old-port"), db("old-db");
  EXPECT_EQ(READSRC(path.data(), server.bytes, port.bytes, db.bytes), 1);
  EXPECT_STREQ(server.bytes, "old-server");
  EXPECT_STREQ(port.bytes, "old-port");
  EXPECT_STREQ(db.bytes, "old-db");
}

}  // namespace

// The server's log: a line per request, and its notes, warnings and errors,
// on stderr or appended to a file. Lines are queued and written by a thread
// of their own, so that a slow disk or a reader of stderr that stalls never
// holds up the event loop or a worker; past kQueuedLines waiting lines, new
// ones are counted and dropped, and the count is logged when the writer
// catches up. Whatever came from a client is escaped, so a line stays one
// line.
#ifndef QUOR_TOOLS_SERVER_SERVER_LOG_H
#define QUOR_TOOLS_SERVER_SERVER_LOG_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "quor/tools/server/replies.h"

class ServerLog {
 public:
  ServerLog() = default;
  ~ServerLog();
  ServerLog(const ServerLog &) = delete;
  ServerLog &operator=(const ServerLog &) = delete;

  // Starts logging to path (appended), or to stderr when path is empty;
  // quiet leaves out the request lines. False with the reason in error.
  bool open(const std::string &path, bool quiet, std::string &error);
  // Opens the file again (after it was rotated); false with the reason, and
  // the old file kept.
  bool reopen(std::string &error);

  // "TIME CLIENT DATABASE KIND SUBJECT COUNT RESULT MSms"; answered false
  // when the request got no answer and the connection was closed.
  void request(const std::string &client, const RequestReport &report, bool answered, int64_t ms);
  void note(std::string_view text);
  void warning(std::string_view text);
  void error(std::string_view text);

  // Waits up to ms for every queued line to be written, then stops the
  // writer; false when it could not finish (its output is stuck).
  bool finish(int ms);

  static constexpr size_t kQueuedLines = 10000;

 private:
  void push(std::string line);
  void writeQueued();

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  size_t dropped_ = 0;
  bool writing_ = false;  // the writer holds lines out of the queue
  bool stopping_ = false;
  bool quiet_ = false;
  std::mutex fileLock_;  // the descriptor, between the writer and reopen
  int fd_ = 2;
  std::string path_;
  std::thread writer_;
};

// text as one field of a line: escaped as file names are in messages, and
// spaces and double quotes as \x20 and \x22; "-" when empty.
std::string logField(std::string_view text);

#endif

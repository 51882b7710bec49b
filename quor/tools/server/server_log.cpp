// Writing the server's log.
#include "quor/tools/server/server_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "quor/tools/shared/printable_name.h"

namespace {

// Now in UTC to the millisecond, as 2027-01-04T13:20:01.123Z.
std::string timestamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  gmtime_r(&now.tv_sec, &parts);
  char text[40];
  size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  // strftime stops at whole seconds, so the milliseconds are added behind them, cut and not
  // rounded: 123999999 ns gives .123.
  std::snprintf(text + length, sizeof text - length, ".%03ldZ", now.tv_nsec / 1000000);
  return text;
}

void writeAll(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text; done moves on by what it took and the next call starts
    // there.
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // nowhere left to say so
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

std::string logField(std::string_view text) {
  if (text.empty()) return "-";
  std::string field;
  // The two escapes are added after printableName has run, so it never sees their backslashes.
  for (char c : printableName(text)) {
    if (c == ' ' || c == '"')
      field += c == ' ' ? "\\x20" : "\\x22";
    else
      field += c;
  }
  return field;
}

ServerLog::~ServerLog() {
  // A writer stuck on its output must not hold the process up at its end.
  if (!finish(1000) && writer_.joinable()) writer_.detach();
}

bool ServerLog::open(const std::string &path, bool quiet, std::string &error) {
  quiet_ = quiet;
  path_ = path;
  if (!path.empty()) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error = "cannot open the log " + path + ": " + std::strerror(errno);
      fd_ = 2;
      return false;
    }
  }
  // Started last, so that the thread finds fd_ already set; lines pushed earlier wait in the
  // queue.
  writer_ = std::thread([this] { writeQueued(); });
  return true;
}

bool ServerLog::reopen(std::string &error) {
  if (path_.empty()) return true;
  // Opened before the old descriptor is closed, so a failure leaves fd_ as it was.
  int fresh = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fresh < 0) {
    error = "cannot reopen the log " + path_ + ": " + std::strerror(errno);
    return false;
  }
  // The writer holds this lock for a whole batch, so the swap falls between batches and no line is
  // split over two files.
  std::lock_guard<std::mutex> hold(fileLock_);
  close(fd_);
  fd_ = fresh;
  return true;
}

void ServerLog::request(const std::string &client, const RequestReport &report, bool answered, int64_t ms) {
  if (quiet_) return;
  std::string count = report.counted == nullptr ? "-" : report.counted + ("=" + std::to_string(report.count));
  std::string result = !answered                    ? "unanswered"
                       : report.diagnostic.empty() ? "ok"
                                                   : "diagnostic=" + logField(report.diagnostic);
  std::string subject = report.subject.empty() ? "-" : "\"" + logField(report.subject) + "\"";
  push(timestamp() + " " + client + " " + logField(report.database) + " " + report.kind + " " + subject + " " +
       count + " " + result + " " + std::to_string(ms) + "ms");
}

void ServerLog::note(std::string_view text) { push(timestamp() + " " + std::string(text)); }
void ServerLog::warning(std::string_view text) { push(timestamp() + " warning: " + std::string(text)); }
void ServerLog::error(std::string_view text) { push(timestamp() + " error: " + std::string(text)); }

bool ServerLog::finish(int ms) {
  std::unique_lock<std::mutex> hold(lock_);
  // Not joinable means never started or already joined, so a repeated call returns at once.
  if (!writer_.joinable()) return true;
  // An empty queue is not enough: the writer clears it before it writes, so the lines are out only
  // when writing_ is false too.
  bool done = changed_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return queue_.empty() && !writing_; });
  if (!done) return false;
  stopping_ = true;
  // The writer needs lock_ to wake and see stopping_; joining it with the lock held would wait
  // forever.
  hold.unlock();
  changed_.notify_all();
  writer_.join();
  return true;
}

void ServerLog::push(std::string line) {
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.size() >= kQueuedLines) {
      dropped_++;
      return;
    }
    wasEmpty = queue_.empty();
    queue_.push_back(std::move(line));
  }
  // The writer waits only on an empty queue; it takes all it finds.
  if (wasEmpty) changed_.notify_all();
}

void ServerLog::writeQueued() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    // stopping_ alone does not end the loop: lines still queued are written first, and the return
    // below needs an empty queue.
    changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, all written
    std::string batch;
    for (const std::string &line : queue_) batch += line + "\n";
    queue_.clear();
    // Lines are dropped only while the queue is full, so they came after those in this batch and
    // their count follows them.
    if (dropped_ > 0) batch += timestamp() + " warning: " + std::to_string(dropped_) + " log lines dropped\n";
    dropped_ = 0;
    writing_ = true;
    // Released for the slow part, so that push can go on queueing during the write.
    hold.unlock();
    {
      std::lock_guard<std::mutex> file(fileLock_);
      writeAll(fd_, batch);
    }
    hold.lock();
    writing_ = false;
    // Wakes finish, which waits on the same condition as the writer.
    changed_.notify_all();
  }
}

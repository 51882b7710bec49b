// Child processes for the tools' tests: quor-server started on 127.0.0.1
// with port 0 (its printed port read back, its log read all along), and programs run to the end
// with their output captured. Every wait is bounded; a child that outlives
// it is killed.
#ifndef TESTS_QUOR_TOOLS_SUPPORT_PROCESSES_H
#define TESTS_QUOR_TOOLS_SUPPORT_PROCESSES_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace processes {

constexpr int kWaitMillis = 20000;

inline std::string toolPath(const char *name) { return std::string(PROJECT_BINARY_DIR) + "/quor/tools/" + name; }

// Starts argv with stdout and stderr on pipes, in folder (empty: here); in a
// process group of its own when ownGroup is set (for servers that signal
// their whole group when they stop); passedFd, when not -1, becomes its
// descriptor 3.
inline pid_t spawnWithPipes(const std::vector<std::string> &argv, const std::string &folder, int &out, int &err,
                            bool ownGroup = false, int passedFd = -1) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (passedFd >= 0) posix_spawn_file_actions_adddup2(&actions, passedFd, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char *> args;
  for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  out = outPipe[0];
  err = errPipe[0];
  return pid;
}

// Reads both pipes until both end or the deadline passes.
inline void drain(int out, int err, std::string &outText, std::string &errText,
                  std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string *texts[2] = {&outText, &errText};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) return;
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char block[4096];
      ssize_t got = read(fds[i].fd, block, sizeof block);
      if (got > 0) {
        texts[i]->append(block, static_cast<size_t>(got));
      } else {
        fds[i].fd = -1;
        open--;
      }
    }
  }
}

struct Result {
  int status = -1;  // exit status, or -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs argv in folder to its end (killed after the wait).
inline Result run(const std::vector<std::string> &argv, const std::string &folder = "") {
  Result result;
  int out = -1, err = -1;
  pid_t pid = spawnWithPipes(argv, folder, out, err);
  if (pid < 0) return result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMillis);
  drain(out, err, result.out, result.err, deadline);
  close(out);
  close(err);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) usleep(10000);
  if (ended != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return result;
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// quor-index run over root into the database at index.
inline Result indexFolder(const std::string &root, const std::string &index) {
  return run({toolPath("quor-index"), "--root", root, "--index", index});
}

// quor-server with these options, on 127.0.0.1 and a port of its own; what
// it writes on stderr (its log) is read all along, so it never waits on a
// full pipe.
class Server {
 public:
  // Scanning root, served as database.
  Server(const std::string &root, const std::string &database) : Server({"--root", root, "--database", database}) {}

  // launcher (for instance a command that drops privileges) runs the server;
  // passedFd, when not -1, is handed to it as descriptor 3.
  explicit Server(const std::vector<std::string> &options, const std::vector<std::string> &launcher = {},
                  int passedFd = -1) {
    std::vector<std::string> argv = launcher;
    argv.push_back(toolPath("quor-server"));
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--port=0");
    pid_ = spawnWithPipes(argv, "", out_, err_, false, passedFd);
    if (pid_ < 0) return;
    errReader_ = std::thread([this] { readErrors(); });
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMillis);
    pollfd wait = {out_, POLLIN, 0};
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           poll(&wait, 1, 1000) >= 0) {
      char c;
      if ((wait.revents & (POLLIN | POLLHUP)) == 0) continue;
      if (read(out_, &c, 1) != 1) break;
      line += c;
    }
    size_t space = line.rfind(' ');
    if (line.starts_with("listening on ") && space != std::string::npos) port_ = std::stoi(line.substr(space + 1));
  }
  ~Server() {
    stop();
    if (out_ >= 0) close(out_);
  }
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // The port it printed; 0 when it did not start.
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // What it wrote to stderr since the last call (waiting a tenth of a second
  // for more).
  std::string errorOutput() {
    usleep(100000);
    std::lock_guard<std::mutex> hold(errLock_);
    std::string text = errors_.substr(taken_);
    taken_ = errors_.size();
    return text;
  }

  // Waits up to ms for text to appear on stderr (from the last errorOutput
  // call on); true when it did.
  bool waitForError(const std::string &text, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> hold(errLock_);
    return errChanged_.wait_until(hold, deadline, [&] { return errors_.find(text, taken_) != std::string::npos; });
  }

  // Sends SIGTERM and waits (bounded) for the end: the exit status, or -1
  // when it did not exit by itself in time (then it is killed).
  int stop() {
    if (pid_ <= 0) return status_;
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMillis);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      usleep(10000);
    if (ended != pid_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    } else if (WIFEXITED(status)) {
      status_ = WEXITSTATUS(status);
    }
    pid_ = -1;
    if (errReader_.joinable()) errReader_.join();
    return status_;
  }

 private:
  void readErrors() {
    char block[4096];
    ssize_t got;
    while ((got = read(err_, block, sizeof block)) > 0) {
      std::lock_guard<std::mutex> hold(errLock_);
      errors_.append(block, static_cast<size_t>(got));
      errChanged_.notify_all();
    }
    close(err_);
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int port_ = 0;
  int status_ = -1;
  std::thread errReader_;
  std::mutex errLock_;
  std::condition_variable errChanged_;
  std::string errors_;
  size_t taken_ = 0;
};

}  // namespace processes

#endif

// The threads that answer requests: searching and reading files may take
// long, so the event loop hands them whole requests and goes on.
#ifndef QUOR_TOOLS_SERVER_WORKER_POOL_H
#define QUOR_TOOLS_SERVER_WORKER_POOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  // Runs what is queued, then joins the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool &) = delete;
  WorkerPool &operator=(const WorkerPool &) = delete;

  void submit(std::function<void()> job);

  // The number of threads for a requested count (0: the machine's cores, at
  // least 4, since a worker may wait on the disk).
  static int threadsFor(int requested);

 private:
  void work();

  std::mutex lock_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

#endif

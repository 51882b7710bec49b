// The threads that answer requests: searching and reading files may take
// long, so the event loop hands them whole requests and goes on. Waking a
// sleeping thread is what costs the loop most, so up to two idle workers
// keep watching the queue for a moment before they sleep: a job handed over
// meanwhile is taken without a wake-up, and the worker that takes it wakes
// the next watcher itself, off the loop's path.
#ifndef QUOR_TOOLS_SERVER_WORKER_POOL_H
#define QUOR_TOOLS_SERVER_WORKER_POOL_H

#include <atomic>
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
  // True when some job waits for a thread.
  bool busy() const { return queuedCount_.load() != 0; }

  // The number of threads for a requested count (0: the machine's cores, at
  // least 4, since a worker may wait on the disk).
  static int threadsFor(int requested);

 private:
  void work();
  // The next job, watching the queue for a while when it is empty and few
  // other workers watch; nothing then.
  std::function<void()> watchForJob();
  std::function<void()> takeJob();  // with lock_ held; nothing when none

  std::mutex lock_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<size_t> queuedCount_{0};
  std::atomic<int> watching_{0};
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

#endif

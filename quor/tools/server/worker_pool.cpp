// A fixed pool of threads taking jobs in order.
#include "quor/tools/server/worker_pool.h"

#include <algorithm>
#include <chrono>

namespace {

// How long an idle worker watches the queue before it sleeps: about a
// client's round trip on a local network, the time to its next request.
constexpr std::chrono::microseconds kWatchFor{200};
// How many idle workers watch at once: two, so that one taking a job
// leaves the queue watched.
constexpr int kWatchers = 2;

}  // namespace

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; i++) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread &thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back(std::move(job));
    queuedCount_++;
  }
  // A worker watching takes it (a decrement before it sleeps is seen here:
  // it rechecks the queue under the lock after giving up).
  if (watching_.load() == 0) queued_.notify_one();
}

int WorkerPool::threadsFor(int requested) {
  if (requested > 0) return requested;
  return std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
}

std::function<void()> WorkerPool::takeJob() {
  if (jobs_.empty()) return nullptr;
  std::function<void()> job = std::move(jobs_.front());
  jobs_.pop_front();
  queuedCount_--;
  return job;
}

std::function<void()> WorkerPool::watchForJob() {
  if (watching_.fetch_add(1) >= kWatchers) {  // enough watch already
    watching_--;
    return nullptr;
  }
  auto until = std::chrono::steady_clock::now() + kWatchFor;
  while (queuedCount_.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  std::function<void()> job;
  {
    std::lock_guard<std::mutex> hold(lock_);
    job = takeJob();
  }
  watching_--;
  // Found one: a sleeping worker takes over the watch, or what follows.
  if (job) queued_.notify_one();
  return job;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job = watchForJob();
    if (!job) {
      std::unique_lock<std::mutex> hold(lock_);
      queued_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      job = takeJob();
      if (!job) return;  // stopping, nothing left
    }
    job();
  }
}

// A fixed pool of threads taking jobs in order.
#include "quor/tools/server/worker_pool.h"

#include <algorithm>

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
  }
  queued_.notify_one();
}

int WorkerPool::threadsFor(int requested) {
  if (requested > 0) return requested;
  return std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    queued_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    hold.unlock();
    job();
    hold.lock();
  }
}

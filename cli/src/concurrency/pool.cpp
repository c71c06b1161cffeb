#include "concurrency/pool.hpp"

namespace velmora::concurrency {

WorkerPool::WorkerPool(std::size_t threads) {
  if (threads <= 1) return;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  ready_.release(static_cast<std::ptrdiff_t>(threads_.size()));
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::enqueue(std::move_only_function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.release();
}

void WorkerPool::work() {
  for (;;) {
    std::move_only_function<void()> job;
    ready_.acquire();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace velmora::concurrency

#include "concurrency/pool.hpp"

#include "memory/heaps.hpp"

namespace velmora::concurrency {

WorkerPool::WorkerPool(std::size_t threads) {
  if (threads <= 1) {
    memory::use_huge_pages_for_this_threads_heap();  // the jobs run on this thread
    return;
  }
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
  // Jobs here build large records; with huge pages their heap fills with few page faults,
  // which in a virtual machine are slow and which the threads take one at a time.
  memory::use_huge_pages_for_this_threads_heap();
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

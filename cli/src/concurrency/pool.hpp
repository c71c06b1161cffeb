#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <semaphore>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora::concurrency {

// A fixed set of threads that run jobs in the order they were submitted. A pool of one
// thread starts none: its jobs run on the caller's thread when their result is asked for.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  // Jobs not yet started are dropped (their futures report a broken promise); running ones finish.
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t threads() const { return threads_.empty() ? 1 : threads_.size(); }

  // The job's result, to be collected through the future; a future that is dropped
  // before a deferred job ran never runs it.
  template <class Job>
  std::future<std::invoke_result_t<Job&>> submit(Job job) {
    using Answer = std::invoke_result_t<Job&>;
    if (threads_.empty()) return std::async(std::launch::deferred, std::move(job));
    std::packaged_task<Answer()> task(std::move(job));
    auto future = task.get_future();
    enqueue(std::move_only_function<void()>(std::move(task)));
    return future;
  }

 private:
  void enqueue(std::move_only_function<void()> job);
  void work();

  std::mutex mutex_;
  // One count per queued job, and one per thread when the pool closes. A semaphore, not a
  // condition variable: glibc's signal can wait for a woken thread that is not yet running,
  // which on a busy machine stalls the caller that queues the jobs.
  std::counting_semaphore<> ready_{0};
  std::deque<std::move_only_function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace velmora::concurrency

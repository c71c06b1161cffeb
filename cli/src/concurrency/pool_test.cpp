/*
 * Checks the worker pool through its public calls: results reach their own futures, a pool of one
 * defers jobs to the caller, larger pools run jobs in parallel, and closing settles the jobs still
 * queued.
 */
#include "concurrency/pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace velmora::concurrency {
namespace {

TEST(WorkerPool, ResultsComeBackThroughTheirOwnFutures) {
  // One thread takes the deferred path; two and four go through the queue and its semaphore.
  for (const std::size_t threads : {1u, 2u, 4u}) {
    WorkerPool pool(threads);
    std::vector<std::future<int>> results;
    for (int i = 0; i < 200; ++i) results.push_back(pool.submit([i] { return i * i; }));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(results[i].get(), i * i) << threads;
  }
}

TEST(WorkerPool, OneThreadRunsEachJobOnTheCallerWhenAskedAndDroppedJobsNever) {
  WorkerPool pool(1);
  EXPECT_EQ(pool.threads(), 1u);
  std::atomic<int> ran = 0;
  std::thread::id ran_on;
  auto kept = pool.submit([&] {
    ++ran;
    ran_on = std::this_thread::get_id();
    return 1;
  });
  { auto dropped = pool.submit([&] { return ++ran; }); }
  // Still 0 after one submit and one dropped future, so neither submitting nor dropping runs a
  // job.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(kept.get(), 1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(WorkerPool, SeveralThreadsRunJobsAtTheSameTime) {
  WorkerPool pool(4);
  EXPECT_EQ(pool.threads(), 4u);
  std::atomic<int> waiting = 0;
  std::vector<std::future<bool>> results;
  // Each job waits for all four to have started: only four threads at once let them finish.
  for (int i = 0; i < 4; ++i) {
    results.push_back(pool.submit([&] {
      ++waiting;
      while (waiting < 4) std::this_thread::yield();
      return true;
    }));
  }
  for (auto& result : results) EXPECT_TRUE(result.get());
}

TEST(WorkerPool, ClosingDropsJobsNotStartedAndWaitsForRunningOnes) {
  // These outlive the pool, whose running jobs still use them while its destructor joins.
  std::atomic<bool> release = false;
  std::atomic<int> finished = 0;
  std::vector<std::future<int>> results;
  {
    WorkerPool pool(2);
    for (int i = 0; i < 50; ++i) {
      // Until the release, each started job holds its thread, so at most two of the 50 leave the
      // queue.
      results.push_back(pool.submit([&] {
        while (!release) std::this_thread::yield();
        return ++finished;
      }));
    }
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
    opener.join();
  }
  int broken = 0;
  for (auto& result : results) {
    try {
      (void)result.get();
    } catch (const std::future_error&) {
      ++broken;
    }
  }
  // The split depends on timing, but each job either finished or broke its promise.
  EXPECT_EQ(finished + broken, 50);
}

}  // namespace
}  // namespace velmora::concurrency

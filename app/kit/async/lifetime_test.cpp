/*
 * Checks the order in which an owner's end reaches its tokens and its suspended coroutines. The
 * first test covers how firing spreads between tokens, the second the flag as a callback sees it,
 * and the third a real coroutine that wakes from a sleep after its owner is destroyed.
 */
#include "kit/async/lifetime.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::async {
namespace {

using namespace std::chrono_literals;

TEST(CancelTokenChild, FiresWithItsParentButNotTheOtherWayRound) {
  CancelToken parent;
  const CancelToken first = parent.child();
  const CancelToken second = parent.child();
  first.cancel();
  EXPECT_FALSE(parent.isCancelled());
  EXPECT_FALSE(second.isCancelled());
  const CancelToken grandchild = second.child();
  parent.cancel();
  EXPECT_TRUE(second.isCancelled());
  EXPECT_TRUE(grandchild.isCancelled());
  EXPECT_TRUE(parent.child().isCancelled());  // made after the parent fired
}

TEST(LifetimeEnd, FlagsTheOwnerGoneBeforeAnyTokenFires) {
  // Held in an optional so that reset() picks the moment of destruction while the flag copy and
  // the token live on.
  std::optional<Lifetime> lifetime(std::in_place);
  const Alive alive = lifetime->alive();
  const CancelToken token = lifetime->token();
  // Starts empty, so a callback that never ran fails the last check instead of passing as false.
  std::optional<bool> aliveWhenFired;
  const auto subscription = token.onCancel([&] { aliveWhenFired = static_cast<bool>(alive); });
  EXPECT_TRUE(alive);
  lifetime.reset();
  EXPECT_FALSE(alive);
  EXPECT_TRUE(token.isCancelled());
  EXPECT_EQ(aliveWhenFired, false);
}

// A model-like owner whose coroutine outlives it.
struct Owner {
  ~Owner() { lifetime.end(); }

  // The result is shared with the test because the coroutine writes it when the owner no longer
  // exists.
  QCoro::Task<> nap(std::shared_ptr<std::optional<bool>> sawAlive) {
    const Alive alive = lifetime.alive();
    // Far longer than the test's 50 ms loop, so a resume within the test comes from the cancel and
    // not from the sleep running out.
    auto slept = sleepUnlessCancelled(60s, lifetime.token());
    const bool full = co_await std::move(slept);
    *sawAlive = static_cast<bool>(alive);
    if (!alive) co_return;
    naps += full ? 1 : 0;  // never reached once the owner is gone
  }

  Lifetime lifetime;
  int naps = 0;
};

TEST(LifetimeEnd, ACoroutineWokenByTheOwnersEndSeesItGone) {
  auto sawAlive = std::make_shared<std::optional<bool>>();
  auto owner = std::make_unique<Owner>();
  owner->nap(sawAlive);  // dropped: it runs on by itself
  owner.reset();
  // The cancel restarts the sleep's timer at 0 ms, and that timeout needs a running event loop to
  // be delivered and resume the coroutine.
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(*sawAlive, false);
}

}  // namespace
}  // namespace velmora::kit::async

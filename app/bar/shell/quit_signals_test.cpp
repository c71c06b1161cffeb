#include "shell/quit_signals.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace velmora::bar {
namespace {

// Each signal that ends a session reaches the event loop as a plain Qt signal; the handlers
// found before come back when the watcher goes.
TEST(QuitSignals, TerminationSignalsArriveOnTheEventLoopAndTheOldHandlersComeBack) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before{};
    ASSERT_EQ(::sigaction(number, &ignore, &before), 0);
    {
      QuitSignals watcher;
      ASSERT_TRUE(watcher.installed());
      QSignalSpy received(&watcher, &QuitSignals::received);
      ASSERT_EQ(::raise(number), 0);  // the test lives on: the handler only writes a byte
      ASSERT_TRUE(received.count() > 0 || received.wait(5000));
      EXPECT_EQ(received.takeFirst().value(0).toInt(), number);
    }
    struct sigaction now{};
    ASSERT_EQ(::sigaction(number, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(number, &before, nullptr);
  }
}

}  // namespace
}  // namespace velmora::bar

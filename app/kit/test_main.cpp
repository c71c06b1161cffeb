#include <QCoreApplication>

#include <gtest/gtest.h>

// Coroutines resume on this application's event loop, which QCoro::waitFor spins.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

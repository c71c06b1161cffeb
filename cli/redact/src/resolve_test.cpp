#include "resolve.hpp"

#include <gtest/gtest.h>

#include "find.hpp"

namespace velmora_redact {
namespace {

using F = Finding;

TEST(Resolve, LowerPriorityWinsEachPiece) {
  // Priority 2 over priority 3 where they overlap.
  EXPECT_EQ(resolve(std::vector<F>{{10, 30, Kind::env_secret}, {20, 40, Kind::email}}),
            (std::vector<F>{{10, 30, Kind::env_secret}, {30, 40, Kind::email}}));
  // A priority-0 finding inside a priority-1 one splits it.
  EXPECT_EQ(resolve(std::vector<F>{{0, 50, Kind::github_token}, {10, 20, Kind::anthropic_key}}),
            (std::vector<F>{{0, 10, Kind::github_token}, {10, 20, Kind::anthropic_key}, {20, 50, Kind::github_token}}));
}

TEST(Resolve, EqualPriorityGoesToTheLongerSpanThenTheFirst) {
  EXPECT_EQ(resolve(std::vector<F>{{0, 10, Kind::email}, {5, 30, Kind::phone}}),
            (std::vector<F>{{0, 5, Kind::email}, {5, 30, Kind::phone}}));
  EXPECT_EQ(resolve(std::vector<F>{{0, 10, Kind::ip_address}, {0, 10, Kind::phone}}), (std::vector<F>{{0, 10, Kind::ip_address}}));
}

TEST(Resolve, TouchingFindingsStaySeparateOverlappingOnesMerge) {
  EXPECT_EQ(resolve_all(std::vector<F>{{0, 10, Kind::email}, {10, 20, Kind::email}}),
            (std::vector<F>{{0, 10, Kind::email}, {10, 20, Kind::email}}));
  EXPECT_EQ(resolve_all(std::vector<F>{{0, 10, Kind::email}, {5, 20, Kind::email}}), (std::vector<F>{{0, 20, Kind::email}}));
  // A later finding joins the cluster when it starts before the largest end seen so far.
  EXPECT_EQ(resolve_all(std::vector<F>{{0, 40, Kind::high_entropy}, {5, 10, Kind::jwt}, {30, 50, Kind::jwt}, {50, 60, Kind::jwt}}),
            (std::vector<F>{{0, 5, Kind::high_entropy},
                            {5, 10, Kind::jwt},
                            {10, 30, Kind::high_entropy},
                            {30, 50, Kind::jwt},
                            {50, 60, Kind::jwt}}));
}

TEST(Find, SortsByStartThenLongerFirst) {
  // The high-entropy run and the e-mail address start together; the longer one comes first.
  auto found = find("Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOx@example.com");
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[0].kind, Kind::email);
  EXPECT_EQ((*found)[1].kind, Kind::high_entropy);
}

TEST(Find, AMatcherLimitHitIsAnError) {
  auto found = find("MY_TOKEN=abc and more text", 1);
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().kind, Kind::env_secret);
  const RedactError error{found.error()};
  EXPECT_NE(error.message().find("the env_secret detector failed ("), std::string::npos) << error.message();
}

}  // namespace
}  // namespace velmora_redact

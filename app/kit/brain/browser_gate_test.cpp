#include "kit/brain/browser_gate.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::kit::brain {
namespace {

using namespace std::chrono_literals;

// Each step: "act" for a click of the user, "user" or "page" for an address the engine says
// the user or the page started, "wait <seconds>"; `admitted` says what each address got.
TEST(BrowserGate, OneAddressPerClickOfTheUserAndNoneWithoutOne) {
  struct Step {
    std::string what;
    bool admitted = false;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a page on its own", {{"page"}, {"user"}, {"user"}}},
      {"a click and its link", {{"act"}, {"user", true}}},
      {"one click, three addresses", {{"act"}, {"user", true}, {"user"}, {"user"}}},
      {"two clicks, two addresses", {{"act"}, {"user", true}, {"act"}, {"user", true}}},
      {"the page's own address after a click uses nothing", {{"act"}, {"page"}, {"user", true}}},
      {"a click long ago", {{"act"}, {"wait 6"}, {"user"}, {"user"}}},
      {"a click a moment ago", {{"act"}, {"wait 4"}, {"user", true}}},
  };
  for (const auto& c : cases) {
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    BrowserGate gate([&now] { return now; });
    for (const Step& step : c.steps) {
      if (step.what == "act") {
        gate.userActed();
      } else if (step.what.starts_with("wait ")) {
        now += std::chrono::seconds(std::stoi(step.what.substr(5)));
      } else {
        EXPECT_EQ(gate.admit(step.what == "user"), step.admitted) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::kit::brain

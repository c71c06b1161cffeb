#include "kit/brain/browser_gate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::kit::brain {
namespace {

using namespace std::chrono_literals;

// Each step: "act" for a click of the user that may follow a link, "other" for a right click
// or another key, "user" or "page" for an address the engine says the user or the page
// started, "wait <milliseconds>", "seen <milliseconds>" for the page's word that the act it
// saw was that long ago; `yes` says what each address or word got.
TEST(BrowserGate, OneAddressPerClickOfTheUserAndNoneWithoutOne) {
  struct Step {
    std::string what;
    bool yes = false;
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
      {"a click long ago", {{"act"}, {"wait 6000"}, {"user"}, {"user"}}},
      {"a click a moment ago", {{"act"}, {"wait 900"}, {"user", true}}},
      {"a click a second ago", {{"act"}, {"wait 1000"}, {"user", true}}},
      {"a click over a second ago", {{"act"}, {"wait 1100"}, {"user"}}},
      {"a right click", {{"other"}, {"user"}}},
      {"a right click after a click", {{"act"}, {"other"}, {"user"}}},
      {"a click after a right click", {{"other"}, {"act"}, {"user", true}}},
  };
  for (const auto& c : cases) {
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    BrowserGate gate([&now] { return now; });
    for (const Step& step : c.steps) {
      if (step.what == "act") {
        gate.userActed();
      } else if (step.what == "other") {
        gate.userActedOtherwise();
      } else if (step.what.starts_with("wait ")) {
        now += std::chrono::milliseconds(std::stoi(step.what.substr(5)));
      } else {
        EXPECT_EQ(gate.admit(step.what == "user"), step.yes) << c.what;
      }
    }
  }
}

// The page sees an act after the app does and says how long ago it was when asked, after
// the address was admitted: an act the page saw longer ago than the admitted one is an
// earlier act, whose link the page held back. Once it was sent on 8 s later, after a click
// on a scroll bar's arrow, which the page never sees.
TEST(BrowserGate, ThePagesActMustBeTheOneAdmitted) {
  const struct {
    const char* what;
    std::chrono::milliseconds clickToAddress;  // from the admitted click to its address
    std::chrono::milliseconds addressToAnswer;  // from the address to the page's answer
    std::chrono::milliseconds seen;             // what the page says
    bool same;
  } cases[] = {
      {"the click itself, seen at once", 30ms, 200ms, 229ms, true},
      {"the click itself, seen late", 900ms, 2000ms, 2600ms, true},
      {"the page's clock a little coarser", 30ms, 200ms, 240ms, true},
      {"a click 8 s before the admitted one", 30ms, 200ms, 8230ms, false},
      {"a click a moment before it", 30ms, 200ms, 400ms, false},
      {"no act", 30ms, 200ms, -1ms, false},
  };
  for (const auto& c : cases) {
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    BrowserGate gate([&now] { return now; });
    gate.userActed();
    now += c.clickToAddress;
    ASSERT_TRUE(gate.admit(true)) << c.what;
    now += c.addressToAnswer;
    EXPECT_EQ(gate.isAdmittedAct(c.seen), c.same) << c.what;
    EXPECT_FALSE(gate.isAdmittedAct(c.seen)) << c.what << ": once only";
  }
  BrowserGate gate;
  EXPECT_FALSE(gate.isAdmittedAct(0ms)) << "nothing admitted";
  gate.userActed();
  EXPECT_FALSE(gate.isAdmittedAct(0ms)) << "an act not admitted";
}

}  // namespace
}  // namespace velmora::kit::brain

#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace velmora::kit::brain {

// Which of a Brain web view's outside addresses may go on to the browser: one the engine says
// the user started (a link click, a new window the user asked for) that comes soon after a
// click or key press of the user on the view, and only one for each. A page that sends
// itself elsewhere on load, on a timer or in a loop opens nothing. (What passes opens only
// if it is the link the user acted on: `BrainAccess::openIfActedOn`.)
class BrowserGate {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Long enough for a click to reach the engine and come back as a navigation on a busy
  // machine; as long as the web's own user activation lasts.
  static constexpr std::chrono::seconds kActLasts{5};

  explicit BrowserGate(Clock clock = [] { return std::chrono::steady_clock::now(); });

  // The user clicked, tapped or pressed a key on the view.
  void userActed();
  // Whether an address may open now; an admitted address uses up the act that allowed it.
  bool admit(bool startedByUser);

 private:
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> act_;
};

}  // namespace velmora::kit::brain

#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace velmora::kit::brain {

// Which of a Brain web view's outside addresses may go on to the browser: one the engine says
// the user started (a link click, a new window the user asked for) that comes soon after a
// primary click, a middle click or Return of the user on the view, and only one for each. A
// page that sends itself elsewhere on load, on a timer or in a loop opens nothing, nor does
// one that follows a right click or an act long gone. What passes opens only if it is the
// link that very act was on (`BrainAccess::openIfActedOn`): the page's act must be the one
// admitted, not an earlier one whose link the page held back.
class BrowserGate {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // About a second: long enough for a click to reach the engine and come back as a
  // navigation on a busy machine, and no longer.
  static constexpr std::chrono::seconds kActLasts{1};
  // The page's clock reads coarser than ours.
  static constexpr std::chrono::milliseconds kClockSlack{20};

  explicit BrowserGate(Clock clock = [] { return std::chrono::steady_clock::now(); });

  // The user clicked with the primary or middle button, tapped, or pressed Return on the view.
  void userActed();
  // Any other click or key of the user there: whatever the last act allowed, this one does not.
  void userActedOtherwise();
  // Whether an address may open now; an admitted address uses up the act that allowed it.
  bool admit(bool startedByUser);
  // Whether the act the page saw `sinceAct` ago (by its own clock, when it was asked) can be
  // the act last admitted: the page sees an act after we do, so not an earlier one. Answers
  // once for each admitted act.
  bool isAdmittedAct(std::chrono::milliseconds sinceAct);

 private:
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> act_;
  std::optional<std::chrono::steady_clock::time_point> admitted_;
};

}  // namespace velmora::kit::brain

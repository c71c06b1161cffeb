/*
 * Answers questions about the pages from one table of texts and one list of sidebar groups. Names,
 * titles and symbols are looked up by the enumerator's number, while a name is turned back into a
 * page by searching the table. The arrow-key walk flattens the groups into one row and steps along
 * it. The view for a page is worked out from the destination and the sign-in flag alone.
 */
#include "kit/navigation/destination.hpp"

#include <algorithm>

namespace velmora::kit::window {

namespace {

struct DestinationTexts {
  Destination destination;
  const char16_t* name;
  const char16_t* title;
  const char16_t* symbol;
};

// Rows must stand in the order of the Destination enumerators, because the lookup uses the number
// as index: Usage is 3 and reads the fourth row.
constexpr std::array<DestinationTexts, 8> kDestinationTexts{{
    {Destination::Wiki, u"wiki", u"Wiki", u"book"},
    {Destination::Ask, u"ask", u"Ask", u"question-chat"},
    {Destination::Timeline, u"timeline", u"Agent Sessions", u"clock-check"},
    {Destination::Usage, u"usage", u"Usage", u"chart"},
    {Destination::Brain, u"brain", u"Brain", u"brain"},
    {Destination::Sessions, u"sessions", u"Recent Sessions", u"clock-history"},
    {Destination::Projects, u"projects", u"Projects & Sync", u"folder-gear"},
    {Destination::Settings, u"settings", u"Settings", u"gear"},
}};

const DestinationTexts& textsOfDestination(Destination destination) {
  return kDestinationTexts[static_cast<std::size_t>(destination)];
}

}  // namespace

QString destinationName(Destination destination) {
  return QString::fromUtf16(textsOfDestination(destination).name);
}

std::optional<Destination> destinationNamed(const QString& name) {
  for (const DestinationTexts& texts : kDestinationTexts)
    if (name == QStringView(texts.name)) return texts.destination;
  return std::nullopt;
}

QString destinationTitle(Destination destination) {
  return QString::fromUtf16(textsOfDestination(destination).title);
}

QString destinationSymbol(Destination destination) {
  return QString::fromUtf16(textsOfDestination(destination).symbol);
}

const std::vector<SidebarGroup>& sidebarGroups() {
  // Built on the first call and kept, so the returned reference stays valid afterwards.
  static const std::vector<SidebarGroup> groups{
      {QStringLiteral("Workspace"),
       {Destination::Wiki, Destination::Ask, Destination::Timeline, Destination::Usage, Destination::Brain}},
      {QStringLiteral("This Computer"), {Destination::Sessions, Destination::Projects}},
      {QString(), {Destination::Settings}},
  };
  return groups;
}

std::vector<Destination> sidebarOrder() {
  std::vector<Destination> order;
  for (const SidebarGroup& group : sidebarGroups())
    order.insert(order.end(), group.destinations.begin(), group.destinations.end());
  return order;
}

std::optional<Destination> moved(Destination from, Move move) {
  const std::vector<Destination> order = sidebarOrder();
  const auto at = std::find(order.begin(), order.end(), from);
  // A destination that no group lists has no neighbours.
  if (at == order.end()) return std::nullopt;
  // The end checks come before the step, as stepping past either end of the vector is undefined.
  // From Brain, Down gives Sessions although a group ends between them; Left and Right fall
  // through to no move.
  if (move == Move::Up && at != order.begin()) return *std::prev(at);
  if (move == Move::Down && std::next(at) != order.end()) return *std::next(at);
  return std::nullopt;
}

Page pageFor(Destination destination, bool signedIn) {
  switch (destination) {
    case Destination::Sessions:
      return Page::Sessions;
    case Destination::Projects:
      return Page::Projects;
    case Destination::Settings:
      return Page::Settings;
    case Destination::Wiki:
      return signedIn ? Page::Wiki : Page::SignIn;
    case Destination::Ask:
      return signedIn ? Page::Ask : Page::SignIn;
    case Destination::Timeline:
      return signedIn ? Page::Timeline : Page::SignIn;
    case Destination::Usage:
      return signedIn ? Page::Usage : Page::SignIn;
    case Destination::Brain:
      return signedIn ? Page::Brain : Page::SignIn;
  }
  // Every enumerator returns above, so this is reached just for a number outside the enum.
  return Page::SignIn;
}

// The pages of the eight destinations are declared in the same order.
static_assert(static_cast<int>(Page::Settings) == static_cast<int>(Destination::Settings));

QString pageName(Page page) {
  // SignIn has no destination, and its number, 8, lies past the table's last row, so it must be
  // answered before the cast.
  if (page == Page::SignIn) return QStringLiteral("signin");
  return destinationName(static_cast<Destination>(static_cast<int>(page)));
}

// An id of abc gives abc|true when signed in and abc|false when not, so a change of either part
// changes the key.
QString accountTaskKey(const QString& activeId, bool signedIn) {
  return activeId + u'|' + (signedIn ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace velmora::kit::window

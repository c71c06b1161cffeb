#pragma once

#include <QString>
#include <QtCore/qobjectdefs.h>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>
#include <vector>

// The main window's eight pages, how the sidebar groups and walks them, and which view the
// detail column shows for each. Pure: no state, safe on any thread.
namespace velmora::kit::window {

namespace Destinations {
Q_NAMESPACE
QML_NAMED_ELEMENT(Destination)

enum class Destination { Wiki, Ask, Timeline, Usage, Brain, Sessions, Projects, Settings };
Q_ENUM_NS(Destination)

// An arrow key in the sidebar.
enum class Move { Up, Down, Left, Right };
Q_ENUM_NS(Move)
}  // namespace Destinations
using Destinations::Destination;
using Destinations::Move;

inline constexpr std::array<Destination, 8> allDestinations{
    Destination::Wiki,  Destination::Ask,      Destination::Timeline, Destination::Usage,
    Destination::Brain, Destination::Sessions, Destination::Projects, Destination::Settings};

// "wiki", "ask", …: the name a launch option gives.
QString destinationName(Destination destination);
// Only the exact name (letter case included) names a page.
std::optional<Destination> destinationNamed(const QString& name);
// "Wiki", "Ask", "Agent Sessions", "Usage", "Brain", "Recent Sessions", "Projects & Sync", "Settings".
QString destinationTitle(Destination destination);
// The name of the page's icon in the app's icon set.
QString destinationSymbol(Destination destination);

struct SidebarGroup {
  QString label;  // empty: a group without an eyebrow
  std::vector<Destination> destinations;
};
// Workspace pages, this computer's pages, then Settings on its own.
const std::vector<SidebarGroup>& sidebarGroups();
// The groups' pages in a row: the order the arrow keys walk.
std::vector<Destination> sidebarOrder();
// Where an arrow key takes the selection; none when it stays (ends, sideways keys).
std::optional<Destination> moved(Destination from, Move move);

// The view the detail column shows.
enum class Page { Wiki, Ask, Timeline, Usage, Brain, Sessions, Projects, Settings, SignIn };
// The pages that read the service show the sign-in page while nobody is signed in.
Page pageFor(Destination destination, bool signedIn);
// "wiki" … "settings" as for the destination; "signin" for the sign-in page.
QString pageName(Page page);

// What the window's account load follows: it runs again whenever this changes.
QString accountTaskKey(const QString& activeId, bool signedIn);

}  // namespace velmora::kit::window

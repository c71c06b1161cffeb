/*
 * Holds which page the window shows and the requests waiting for the Wiki page, and maps pages to
 * names and titles. A launch name is turned into a page once, in the constructor; after that the
 * setters and the request methods change the state and signal it. The page has its own signal,
 * while the pending values and both counters share requestsChanged.
 */
#include "kit/bar/router.hpp"

namespace velmora::kit::bar {

QString destinationName(Destination destination) {
  switch (destination) {
    case Destination::Wiki:
      return QStringLiteral("wiki");
    case Destination::Ask:
      return QStringLiteral("ask");
    case Destination::Timeline:
      return QStringLiteral("timeline");
    case Destination::Usage:
      return QStringLiteral("usage");
    case Destination::Brain:
      return QStringLiteral("brain");
    case Destination::Sessions:
      return QStringLiteral("sessions");
    case Destination::Projects:
      return QStringLiteral("projects");
    case Destination::Settings:
      return QStringLiteral("settings");
  }
  // The switch has no default, so a compiler can warn about a page left out; this line serves a
  // value outside the enum.
  return {};
}

std::optional<Destination> destinationNamed(const QString& name) {
  // Searching through destinationName() keeps the names in one place. The match is exact and
  // case-sensitive, and a page missing from allDestinations could not be found by name.
  for (Destination destination : allDestinations) {
    if (destinationName(destination) == name) return destination;
  }
  return std::nullopt;
}

QString destinationTitle(Destination destination) {
  switch (destination) {
    case Destination::Wiki:
      return QStringLiteral("Wiki");
    case Destination::Ask:
      return QStringLiteral("Ask");
    case Destination::Timeline:
      return QStringLiteral("Agent Sessions");
    case Destination::Usage:
      return QStringLiteral("Usage");
    case Destination::Brain:
      return QStringLiteral("Brain");
    case Destination::Sessions:
      return QStringLiteral("Recent Sessions");
    case Destination::Projects:
      return QStringLiteral("Projects & Sync");
    case Destination::Settings:
      return QStringLiteral("Settings");
  }
  return {};
}

Router::Router(const std::optional<QString>& destination, std::optional<QString> openPage, QObject* parent)
    : QObject(parent), pendingSlug_(std::move(openPage)) {
  if (destination) destination_ = destinationNamed(*destination).value_or(Destination::Wiki);
}

void Router::setDestination(Destination destination) {
  // Choosing the current page again emits nothing, so bindings on the page and title are not
  // re-evaluated.
  if (destination == destination_) return;
  destination_ = destination;
  emit destinationChanged();
}

void Router::setPendingSlug(const QString& slug) {
  // An empty slug clears the request, and pendingSlug() then reads as an empty string.
  pendingSlug_ = slug.isEmpty() ? std::nullopt : std::optional<QString>(slug);
  emit requestsChanged();
}

void Router::setPendingNewNote(bool on) {
  pendingNewNote_ = on;
  emit requestsChanged();
}

void Router::setPendingSearch(bool on) {
  pendingSearch_ = on;
  emit requestsChanged();
}

void Router::requestNewNote() {
  setDestination(Destination::Wiki);
  pendingNewNote_ = true;
  // The flag may still be true from an earlier request and would show no change; the count going
  // from 1 to 2 still tells the second request apart.
  ++newNoteRequest_;
  emit requestsChanged();
}

void Router::requestSearch() {
  // The page is switched first, so destinationChanged listeners run before the search request is
  // set and announced.
  setDestination(Destination::Wiki);
  pendingSearch_ = true;
  ++searchRequest_;
  emit requestsChanged();
}

}  // namespace velmora::kit::bar

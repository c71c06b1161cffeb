/*
 * Holds the selected page and the requests waiting for the Wiki, and tells listeners through two
 * signals. The page signal goes out on a real change, while the request signal goes out on each
 * setter call, even with the same value.
 */
#include "kit/navigation/router.hpp"

namespace velmora::kit::window {

Router::Router(const std::optional<QString>& destination, std::optional<QString> openPage, QObject* parent)
    : QObject(parent), pendingSlug_(std::move(openPage)) {
  if (destination) destination_ = destinationNamed(*destination).value_or(Destination::Wiki);
}

void Router::setDestination(Destination destination) {
  if (destination == destination_) return;
  destination_ = destination;
  emit destinationChanged();
}

void Router::setPendingSlug(const QString& slug) {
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
  // Switching first means that directly called listeners to the page signal still see the old flag
  // and count; the request signal follows once both are set.
  setDestination(Destination::Wiki);
  pendingNewNote_ = true;
  ++newNoteRequest_;
  emit requestsChanged();
}

void Router::move(Move move) {
  if (auto next = moved(destination_, move)) setDestination(*next);
}

void Router::requestSearch() {
  setDestination(Destination::Wiki);
  pendingSearch_ = true;
  ++searchRequest_;
  emit requestsChanged();
}

}  // namespace velmora::kit::window

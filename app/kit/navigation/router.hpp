#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

#include "kit/navigation/destination.hpp"

// The window's page and the one-shot requests to the Wiki page. Kept while the window is
// closed: a page chosen then shows when it opens.
namespace velmora::kit::window {

class Router : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::window::Destinations::Destination destination READ destination WRITE setDestination NOTIFY
                 destinationChanged)
  Q_PROPERTY(QString title READ title NOTIFY destinationChanged)
  Q_PROPERTY(QString pendingSlug READ pendingSlug WRITE setPendingSlug NOTIFY requestsChanged)
  Q_PROPERTY(bool pendingNewNote READ pendingNewNote WRITE setPendingNewNote NOTIFY requestsChanged)
  Q_PROPERTY(bool pendingSearch READ pendingSearch WRITE setPendingSearch NOTIFY requestsChanged)
  Q_PROPERTY(int newNoteRequest READ newNoteRequest NOTIFY requestsChanged)
  Q_PROPERTY(int searchRequest READ searchRequest NOTIFY requestsChanged)

 public:
  // `destination`: the name given at launch (unknown or none: the Wiki); `openPage`: a wiki slug.
  explicit Router(const std::optional<QString>& destination = std::nullopt,
                  std::optional<QString> openPage = std::nullopt, QObject* parent = nullptr);

  Destination destination() const { return destination_; }
  void setDestination(Destination destination);
  QString title() const { return destinationTitle(destination_); }
  QString pendingSlug() const { return pendingSlug_.value_or(QString()); }
  void setPendingSlug(const QString& slug);
  bool pendingNewNote() const { return pendingNewNote_; }
  void setPendingNewNote(bool on);
  bool pendingSearch() const { return pendingSearch_; }
  void setPendingSearch(bool on);
  int newNoteRequest() const { return newNoteRequest_; }
  int searchRequest() const { return searchRequest_; }

  // The Wiki page, asked to open its new-note sheet; each call counts.
  Q_INVOKABLE void requestNewNote();
  // The Wiki page, asked to focus its search field; each call counts.
  Q_INVOKABLE void requestSearch();
  // The sidebar's arrow keys: the page above or below, never past either end.
  Q_INVOKABLE void move(velmora::kit::window::Destinations::Move move);

 signals:
  void destinationChanged();
  void requestsChanged();

 private:
  Destination destination_ = Destination::Wiki;
  std::optional<QString> pendingSlug_;
  bool pendingNewNote_ = false;
  bool pendingSearch_ = false;
  int newNoteRequest_ = 0;
  int searchRequest_ = 0;
};

}  // namespace velmora::kit::window

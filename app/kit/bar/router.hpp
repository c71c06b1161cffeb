#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>

// The window's page and the one-shot requests to the Wiki page. Kept while the window is
// closed: a page chosen then shows when it opens.
namespace velmora::kit::bar {

namespace Destinations {
Q_NAMESPACE
QML_NAMED_ELEMENT(Destination)

enum class Destination { Wiki, Ask, Timeline, Usage, Brain, Sessions, Projects, Settings };
Q_ENUM_NS(Destination)
}  // namespace Destinations
using Destinations::Destination;

inline constexpr std::array<Destination, 8> allDestinations{
    Destination::Wiki,  Destination::Ask,      Destination::Timeline, Destination::Usage,
    Destination::Brain, Destination::Sessions, Destination::Projects, Destination::Settings};

// "wiki", "ask", …: the name a launch option gives.
QString destinationName(Destination destination);
std::optional<Destination> destinationNamed(const QString& name);
// "Wiki", "Ask", "Agent Sessions", "Usage", "Brain", "Recent Sessions", "Projects & Sync", "Settings".
QString destinationTitle(Destination destination);

class Router : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmora::kit::bar::Destinations::Destination destination READ destination WRITE setDestination NOTIFY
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

}  // namespace velmora::kit::bar

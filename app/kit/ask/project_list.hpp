#pragma once

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <vector>

#include "kit/api/api_road.hpp"
#include "kit/async/lifetime.hpp"

namespace velmora::kit::api {
struct SourceProject;
}

namespace velmora::kit::ask {

// The workspace's project names for a page's project picker, loaded once: a failed load
// changes nothing and says nothing, so the next load tries again.
class ProjectList : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by its page's model")
  Q_PROPERTY(QStringList names READ names NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)

 public:
  using Road = api::ApiRoad<std::vector<api::SourceProject>>;

  explicit ProjectList(Road road, QObject* parent = nullptr);
  ~ProjectList() override;

  const QStringList& names() const { return names_; }
  bool loaded() const { return loaded_; }

  Q_INVOKABLE void load() { loadTask(); }
  // Ends when the names are in, or the load failed; at once when they were already loaded.
  QCoro::Task<> loadTask();

 signals:
  void changed();

 private:
  Road road_;
  QStringList names_;
  bool loaded_ = false;
  bool loading_ = false;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::ask

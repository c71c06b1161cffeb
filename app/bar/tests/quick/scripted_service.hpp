#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "kit/api/testing/scripted_transport.hpp"

namespace velmora::bar::testing {

// The service the pages' real models talk to in the view tests: canned answers by method
// and path (the decoded path, no query), held routes, and what was sent. Each page's
// fixture starts a new script for each fresh model.
class ScriptedService : public QObject {
  Q_OBJECT

 public:
  ~ScriptedService() override;

  // The answer to every later `method` request of `path`.
  Q_INVOKABLE void answer(const QString& method, const QString& path, int status, const QString& body);
  // Requests of `path` wait (already counted as sent) until released; then the answer
  // standing at that moment is given.
  Q_INVOKABLE void hold(const QString& method, const QString& path);
  Q_INVOKABLE void release(const QString& method, const QString& path);
  Q_INVOKABLE int sent(const QString& method, const QString& path) const;
  // The body and the query (as sent, percent-encoded) of the last `method` request of `path`.
  Q_INVOKABLE QString lastBody(const QString& method, const QString& path) const;
  Q_INVOKABLE QString lastQuery(const QString& method, const QString& path) const;

 protected:
  explicit ScriptedService(QObject* parent = nullptr);

  // A new, empty script; requests still held on the last one are let go.
  std::shared_ptr<kit::testing::ScriptedTransport> restart();

 private:
  const kit::api::HTTPRequest* last(const QString& method, const QString& path) const;

  std::shared_ptr<kit::testing::ScriptedTransport> transport_;
};

}  // namespace velmora::bar::testing

#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "kit/api/testing/scripted_transport.hpp"
#include "kit/wiki/wiki_pages.hpp"

namespace velmora::bar::testing {

// The Wiki page's real models for the view tests, on a scripted service: each `fresh` call
// starts a new script and new pages (so a new model) of one workspace.
class WikiFixture : public QObject {
  Q_OBJECT

 public:
  explicit WikiFixture(QObject* parent = nullptr);
  ~WikiFixture() override;

  Q_INVOKABLE velmora::kit::wiki::WikiPages* fresh();
  // The answer to every later `method` request of `path` (the decoded path, no query).
  Q_INVOKABLE void answer(const QString& method, const QString& path, int status, const QString& body);
  Q_INVOKABLE int sent(const QString& method, const QString& path) const;
  // The body of the last `method` request of `path`.
  Q_INVOKABLE QString lastBody(const QString& method, const QString& path) const;
  // No task of the model is running.
  Q_INVOKABLE bool quiet() const;

 private:
  std::shared_ptr<kit::testing::ScriptedTransport> transport_;
  std::unique_ptr<kit::wiki::WikiPages> pages_;
};

}  // namespace velmora::bar::testing

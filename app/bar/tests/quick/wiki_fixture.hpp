#pragma once

#include <memory>

#include "kit/wiki/wiki_pages.hpp"
#include "scripted_service.hpp"

namespace velmora::bar::testing {

// The Wiki page's real models for the view tests, on a scripted service: each `fresh` call
// starts a new script and new pages (so a new model) of one workspace.
class WikiFixture : public ScriptedService {
  Q_OBJECT

 public:
  explicit WikiFixture(QObject* parent = nullptr);
  ~WikiFixture() override;

  Q_INVOKABLE velmora::kit::wiki::WikiPages* fresh();
  // No task of the model is running.
  Q_INVOKABLE bool quiet() const;

 private:
  std::unique_ptr<kit::wiki::WikiPages> pages_;
};

}  // namespace velmora::bar::testing

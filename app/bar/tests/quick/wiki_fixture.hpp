#pragma once

#include <QTemporaryDir>

#include <memory>

#include "kit/wiki/wiki_pages.hpp"
#include "scripted_service.hpp"

namespace velmora::bar::testing {

// The Wiki page's real models for the view tests, on a scripted service: each `fresh` call
// starts a new script and new pages (so a new model) of one workspace, "A" of
// https://brain.test, whose kept drafts are in a folder of the fixture's.
class WikiFixture : public ScriptedService {
  Q_OBJECT

 public:
  explicit WikiFixture(QObject* parent = nullptr);
  ~WikiFixture() override;

  Q_INVOKABLE velmora::kit::wiki::WikiPages* fresh();
  // No task of the model is running.
  Q_INVOKABLE bool quiet() const;
  // A draft of the page kept when the app last had to end, begun from `version`.
  Q_INVOKABLE void keep(const QString& slug, const QString& text, int version);
  // Whether the page has a kept draft.
  Q_INVOKABLE bool kept(const QString& slug) const;
  // The file of kept drafts holds `text` in place of drafts; its path.
  Q_INVOKABLE QString spoilDrafts(const QString& text);
  // No kept drafts, nor any file set aside.
  Q_INVOKABLE void clearDrafts();

 private:
  QTemporaryDir folder_;
  kit::wiki::KeptDrafts drafts_{folder_.filePath(QStringLiteral("wiki-drafts.json"))};
  std::unique_ptr<kit::wiki::WikiPages> pages_;
};

}  // namespace velmora::bar::testing

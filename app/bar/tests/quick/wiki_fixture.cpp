/*
 * Makes Wiki pages over a fresh script while the drafts file stays the same, so a draft kept
 * before one call is still there for the next until it is cleared. The draft helpers use the same
 * address and workspace id as the model, which is how both refer to the same entries.
 */
#include "wiki_fixture.hpp"

#include <QDir>
#include <QFile>
#include <QQmlEngine>

#include <chrono>

#include "kit/wiki/testing/scripted_roads.hpp"

namespace velmora::bar::testing {

WikiFixture::WikiFixture(QObject* parent) : ScriptedService(parent) {}

WikiFixture::~WikiFixture() = default;

kit::wiki::WikiPages* WikiFixture::fresh() {
  // The last test's view may still hold the old model until the event loop turns.
  if (pages_) pages_.release()->deleteLater();
  auto transport = restart();
  // Has to follow restart(), as answers go to the current transport.
  answer(QStringLiteral("GET"), QStringLiteral("/v1/sources/projects"), 200, QStringLiteral(R"({"projects":[]})"));
  pages_ = std::make_unique<kit::wiki::WikiPages>(
      [transport, drafts = drafts_] {
        // The captured transport ties a model made later by this factory to this call's script,
        // even after another restart.
        return std::make_unique<kit::wiki::WikiModel>(
            kit::testing::scriptedWikiRoads(transport), [] { return QUrl(QStringLiteral("https://brain.test")); },
            kit::wiki::WikiOptions{std::chrono::milliseconds(1), kit::wiki::WikiDrafts{drafts, QStringLiteral("A")}});
      },
      [] { return std::optional<QString>(QStringLiteral("A")); });
  // The fixture owns them: the engine's collector must not delete them under the fixture.
  QQmlEngine::setObjectOwnership(pages_.get(), QQmlEngine::CppOwnership);
  return pages_.get();
}

void WikiFixture::keep(const QString& slug, const QString& text, int version) {
  (void)drafts_.keep({QStringLiteral("https://brain.test"), QStringLiteral("A"), slug, text, version});
}

bool WikiFixture::kept(const QString& slug) const {
  return drafts_.find(QStringLiteral("https://brain.test"), QStringLiteral("A"), slug).has_value();
}

QString WikiFixture::spoilDrafts(const QString& text) {
  QFile file(drafts_.path());
  // Truncating drops the drafts that were there. An empty path tells the test the file could not
  // be opened.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  file.write(text.toUtf8());
  return drafts_.path();
}

void WikiFixture::clearDrafts() {
  QDir folder(folder_.path());
  for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString path = folder.filePath(name);
    // Removing as a file fails on a folder, which is then removed with its contents.
    if (!QFile::remove(path)) QDir(path).removeRecursively();
  }
}

// True as well before the first fresh(), when there is no model to wait for.
bool WikiFixture::quiet() const { return !pages_ || pages_->model()->running() == 0; }

}  // namespace velmora::bar::testing

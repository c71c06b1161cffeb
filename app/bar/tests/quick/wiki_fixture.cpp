#include "wiki_fixture.hpp"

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
  answer(QStringLiteral("GET"), QStringLiteral("/v1/sources/projects"), 200, QStringLiteral(R"({"projects":[]})"));
  pages_ = std::make_unique<kit::wiki::WikiPages>(
      [transport] {
        return std::make_unique<kit::wiki::WikiModel>(kit::testing::scriptedWikiRoads(transport),
                                                      [] { return QUrl(QStringLiteral("https://brain.test")); },
                                                      kit::wiki::WikiOptions{std::chrono::milliseconds(1)});
      },
      [] { return std::optional<QString>(QStringLiteral("A")); });
  // The fixture owns them: the engine's collector must not delete them under the fixture.
  QQmlEngine::setObjectOwnership(pages_.get(), QQmlEngine::CppOwnership);
  return pages_.get();
}

bool WikiFixture::quiet() const { return !pages_ || pages_->model()->running() == 0; }

}  // namespace velmora::bar::testing

#include "wiki_fixture.hpp"

#include <chrono>

#include "kit/wiki/testing/scripted_roads.hpp"

namespace velmora::bar::testing {

WikiFixture::WikiFixture(QObject* parent) : QObject(parent) {}

WikiFixture::~WikiFixture() = default;

kit::wiki::WikiPages* WikiFixture::fresh() {
  // The last test's view may still hold the old model until the event loop turns.
  if (pages_) pages_.release()->deleteLater();
  transport_ = std::make_shared<kit::testing::ScriptedTransport>();
  answer(QStringLiteral("GET"), QStringLiteral("/v1/sources/projects"), 200, QStringLiteral(R"({"projects":[]})"));
  pages_ = std::make_unique<kit::wiki::WikiPages>(
      [transport = transport_] {
        return std::make_unique<kit::wiki::WikiModel>(kit::testing::scriptedWikiRoads(transport),
                                                      [] { return QUrl(QStringLiteral("https://brain.test")); },
                                                      kit::wiki::WikiOptions{std::chrono::milliseconds(1)});
      },
      [] { return std::optional<QString>(QStringLiteral("A")); });
  return pages_.get();
}

void WikiFixture::answer(const QString& method, const QString& path, int status, const QString& body) {
  transport_->on(method.toUtf8(), path, {kit::testing::Scripted::json(status, body.toUtf8())});
}

int WikiFixture::sent(const QString& method, const QString& path) const {
  return static_cast<int>(transport_->count(method.toUtf8(), path));
}

QString WikiFixture::lastBody(const QString& method, const QString& path) const {
  const auto& requests = transport_->requests();
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
    if (it->method == method.toUtf8() && it->url.path() == path) return QString::fromUtf8(it->body);
  }
  return {};
}

bool WikiFixture::quiet() const { return !pages_ || pages_->model()->running() == 0; }

}  // namespace velmora::bar::testing

#include "workspace_fixture.hpp"

#include <QQmlEngine>

namespace velmora::bar::testing {

WorkspaceFixture::WorkspaceFixture(QObject* parent) : ScriptedService(parent) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  rig_.markCLIChecked();
  rig_.save(QStringLiteral("w1"), QStringLiteral("One"), QStringLiteral("tok-1"), true);
}

WorkspaceFixture::~WorkspaceFixture() { QLocale::setDefault(locale_); }

kit::accounts::WorkspaceModel* WorkspaceFixture::fresh() {
  // The last test's page may still hold the old model until the event loop turns.
  if (rig_.model) rig_.model.release()->deleteLater();
  kit::accounts::WorkspaceModelOptions options;
  options.network = restart();
  answer(QStringLiteral("GET"), QStringLiteral("/v1/me"), 200,
         QString::fromUtf8(kit::testing::meBody(QStringLiteral("w1"), QStringLiteral("One"))));
  kit::accounts::WorkspaceModel& model = rig_.make(std::move(options));
  // The rig owns the model: a parentless object handed to QML would be the collector's to
  // delete, under the rig's pointer.
  QQmlEngine::setObjectOwnership(&model, QQmlEngine::CppOwnership);
  return &model;
}

}  // namespace velmora::bar::testing

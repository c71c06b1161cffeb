/*
 * Makes workspace models over two rigs: a lasting one with a single signed-in workspace, and one
 * rebuilt for each list of saved workspaces. Both ways end in the same step, which keeps the model
 * from QML's collector, drops Wiki pages built over the previous model and remembers the new one
 * for the next Wiki pages. Saving another workspace and failing a sign-out act on the rebuilt rig,
 * so they do nothing until a model has been made over a list.
 */
#include "workspace_fixture.hpp"

#include <QQmlEngine>

namespace velmora::bar::testing {

WorkspaceFixture::WorkspaceFixture(QObject* parent) : ScriptedService(parent) {
  // The default locale is process-wide, so the destructor puts `locale_` back for the tests that
  // follow.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  signedIn_.markCLIChecked();
  signedIn_.save(QStringLiteral("w1"), QStringLiteral("One"), QStringLiteral("tok-1"), true);
}

WorkspaceFixture::~WorkspaceFixture() { QLocale::setDefault(locale_); }

kit::accounts::WorkspaceModel* WorkspaceFixture::fresh() {
  // The last test's page may still hold the old model until the event loop turns.
  if (signedIn_.model) signedIn_.model.release()->deleteLater();
  kit::accounts::WorkspaceModelOptions options;
  // Restarting comes before the answer below, which would otherwise land on the old script.
  options.network = restart();
  answer(QStringLiteral("GET"), QStringLiteral("/v1/me"), 200,
         QString::fromUtf8(kit::testing::meBody(QStringLiteral("w1"), QStringLiteral("One"))));
  return owned(signedIn_.make(std::move(options)));
}

kit::accounts::WorkspaceModel* WorkspaceFixture::owned(kit::accounts::WorkspaceModel& model) {
  // The rig owns the model: a parentless object handed to QML would be the collector's to
  // delete, under the rig's pointer.
  QQmlEngine::setObjectOwnership(&model, QQmlEngine::CppOwnership);
  // Pages over the model before go with it.
  if (wikiPages_) wikiPages_.release()->deleteLater();
  last_ = &model;
  return &model;
}

kit::wiki::WikiPages* WorkspaceFixture::wikiPages() {
  // Null until a model has been made, as the pages are built over the latest one.
  if (!last_) return nullptr;
  if (!wikiPages_) {
    wikiPages_ = kit::wiki::workspaceWikiPages(*last_, kit::wiki::KeptDrafts(drafts_.filePath(QStringLiteral("wiki-drafts.json"))));
    QQmlEngine::setObjectOwnership(wikiPages_.get(), QQmlEngine::CppOwnership);
  }
  // Answered on each call, also when the pages are reused, so a test wanting other projects has to
  // script them after this call.
  answer(QStringLiteral("GET"), QStringLiteral("/v1/sources/projects"), 200, QStringLiteral(R"({"projects":[]})"));
  return wikiPages_.get();
}

kit::accounts::WorkspaceModel* WorkspaceFixture::over(const QVariantList& saved, const QString& activeId) {
  return makeOver(saved, activeId, [](kit::testing::WorkspaceRig&) {});
}

kit::accounts::WorkspaceModel* WorkspaceFixture::unreadable(const QString& why) {
  using Kind = kit::accounts::KeychainError::Kind;
  // Any word other than the two named gives Failed.
  const Kind kind = why == u"locked" ? Kind::Locked : why == u"unavailable" ? Kind::Unavailable : Kind::Failed;
  const QVariantList saved{QVariantMap{{QStringLiteral("id"), QStringLiteral("ws_1")}, {QStringLiteral("name"), QStringLiteral("One")}}};
  // The entry itself is saved as usual and only reading it fails, with the chosen kind.
  return makeOver(saved, QStringLiteral("ws_1"), [kind](kit::testing::WorkspaceRig& rig) {
    const QString item = rig.account(QStringLiteral("ws_1"));
    rig.stores.failingReads.insert(item);
    rig.stores.readFailureKinds[item] = kind;
  });
}

kit::accounts::WorkspaceModel* WorkspaceFixture::makeOver(
    const QVariantList& saved, const QString& activeId,
    const std::function<void(kit::testing::WorkspaceRig&)>& beforeReading) {
  if (rig_ && rig_->model) rig_->model.release()->deleteLater();
  // The old model is deleted only once the event loop turns, so its rig is held here until the
  // next call instead of being destroyed under it.
  retired_ = std::move(rig_);
  rig_ = std::make_unique<kit::testing::WorkspaceRig>();
  kit::testing::WorkspaceRig& rig = *rig_;
  rig.markCLIChecked();
  kit::accounts::WorkspaceModelOptions options;
  options.network = restart();
  for (int i = 0; i < saved.size(); ++i) {
    const QVariantMap entry = saved[i].toMap();
    const QString id = entry.value(QStringLiteral("id")).toString();
    const QString name = entry.value(QStringLiteral("name")).toString();
    // Tokens follow the position in the list: the first entry gets tok-1, the third tok-3.
    const QString token = QStringLiteral("tok-%1").arg(i + 1);
    // An entry without an id is saved by its token alone and its name is not used.
    if (id.isEmpty())
      rig.saveUnlabelled(token);
    else
      rig.save(id, name, token, id == activeId);
    // An empty `activeId` equals the id of an unlabelled entry, so the second check keeps such an
    // entry from scripting an answer. If no entry is active, /v1/me has none.
    if (id == activeId && !id.isEmpty())
      answer(QStringLiteral("GET"), QStringLiteral("/v1/me"), 200, QString::fromUtf8(kit::testing::meBody(id, name)));
  }
  // Runs after the saves and before the model is made, so a fault set here is in place from the
  // model's start.
  beforeReading(rig);
  return owned(rig.make(std::move(options)));
}

void WorkspaceFixture::save(const QString& id, const QString& name) {
  if (!rig_) return;
  // The token comes from the id, such as tok-ws_2, so it differs from those numbered by position.
  // The workspace is saved as the active one, and /v1/me now answers for it.
  rig_->save(id, name, QStringLiteral("tok-%1").arg(id), true);
  answer(QStringLiteral("GET"), QStringLiteral("/v1/me"), 200, QString::fromUtf8(kit::testing::meBody(id, name)));
}

void WorkspaceFixture::keepOnSignOut(const QString& why) {
  if (!rig_ || !rig_->model) return;
  kit::testing::WorkspaceRig& rig = *rig_;
  // The account is taken from the workspace active at this moment; switching afterwards does not
  // move the failure to another.
  rig.stores.failingRemoves.insert(rig.account(rig.model->activeId().value_or(QString())));
  rig.stores.removeFailure = why;
}

}  // namespace velmora::bar::testing

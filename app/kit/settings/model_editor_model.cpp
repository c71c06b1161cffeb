/*
 * Holds the form behind the model connection sheet and turns it into two service calls: one lists
 * a provider's models, the other stores the connection. Setters emit only on a real change. Both
 * calls take their content from `request()`, share `busy_` so that one runs at a time, and report
 * through `setBusy`. They are coroutines that may resume after the sheet is gone, so they check a
 * lifetime token before touching members again. Closing is only announced by a signal.
 */
#include "kit/settings/model_editor_model.hpp"

#include <QVariantMap>

#include "kit/api/api_client.hpp"
#include "kit/api/failure.hpp"

namespace velmora::kit::settings {

namespace {

const QString kCustomProvider = QStringLiteral("custom");

// The provider the sheet opens on: the connection's, else "anthropic" when listed, else the
// list's first, else a custom endpoint.
QString openingProvider(const std::vector<api::ProviderCatalog::Provider>& providers,
                        const std::optional<api::ModelConnection>& current) {
  // Kept even when the catalogue no longer lists it; `selected()` then finds nothing, so the sheet
  // has no variables and no key link.
  if (current) return current->provider;
  const QString preferred = QStringLiteral("anthropic");
  for (const auto& provider : providers) {
    if (provider.id == preferred) return preferred;
  }
  return providers.empty() ? kCustomProvider : providers.front().id;
}

}  // namespace

std::optional<QUrl> providerSite(const std::optional<QString>& site) {
  if (!site || site->trimmed().isEmpty()) return std::nullopt;
  const QUrl url(site->trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty()) return std::nullopt;
  return url;
}

ModelEditorModel::ModelEditorModel(api::ModelRole role, std::optional<api::ModelConnection> current,
                                   std::optional<api::ProviderCatalog> catalog, ModelEditorRoads roads,
                                   QObject* parent)
    : QObject(parent), role_(role), providers_(catalog ? catalog->all() : std::vector<api::ProviderCatalog::Provider>{}),
      roads_(std::move(roads)) {
  // Has to come before the `custom()` test below, which reads `provider_`.
  provider_ = openingProvider(providers_, current);
  if (!current) return;
  // The key and the variables are never filled in: changing a connection takes the key again.
  model_ = current->model;
  // Address, wire and auth are read only from a custom connection; with a catalogue provider they
  // keep their defaults.
  if (!custom()) return;
  baseURL_ = current->baseUrl.value_or(QString());
  wire_ = current->wire.value_or(QStringLiteral("openai"));
  auth_ = current->auth.value_or(QStringLiteral("bearer"));
}

ModelEditorModel::~ModelEditorModel() {
  // Ended first, so that a request resuming later finds its token dead and leaves the members
  // alone.
  lifetime_.end();
  apiKey_.clear();
}

QString ModelEditorModel::title() const { return api::ModelRoles::title(role_) + QStringLiteral(" model"); }

void ModelEditorModel::setProvider(const QString& provider) {
  if (provider == provider_) return;
  provider_ = provider;
  // Variables and the listing belong to the old provider and would be sent or offered for the new
  // one. Key, model and address stay.
  variables_.clear();
  discovered_.clear();
  emit formChanged();
  emit stateChanged();
}

std::optional<api::ProviderCatalog::Provider> ModelEditorModel::selected() const {
  for (const auto& provider : providers_) {
    if (provider.id == provider_) return provider;
  }
  return std::nullopt;
}

void ModelEditorModel::setApiKey(const QString& key) {
  if (key == apiKey_) return;
  apiKey_ = key;
  emit formChanged();
  emit stateChanged();  // Discover follows the key
}

void ModelEditorModel::setModel(const QString& model) {
  if (model == model_) return;
  model_ = model;
  emit formChanged();
}

void ModelEditorModel::setBaseURL(const QString& url) {
  if (url == baseURL_) return;
  baseURL_ = url;
  emit formChanged();
}

void ModelEditorModel::setWire(const QString& wire) {
  if (wire == wire_) return;
  wire_ = wire;
  emit formChanged();
}

void ModelEditorModel::setAuth(const QString& auth) {
  if (auth == auth_) return;
  auth_ = auth;
  emit formChanged();
}

void ModelEditorModel::setVariable(const QString& name, const QString& value) {
  const auto found = variables_.find(name);
  // A first write is stored even when empty, so `request()` includes it; a variable never set
  // stays out.
  if (found != variables_.end() && found->second == value) return;
  variables_[name] = value;
  emit formChanged();
}

QString ModelEditorModel::connectTitle() const {
  return busy_ ? QStringLiteral("Checking\u2026") : QStringLiteral("Connect");
}

std::optional<QUrl> ModelEditorModel::keyPage() const {
  const auto provider = selected();
  return provider ? providerSite(provider->site) : std::nullopt;
}

QString ModelEditorModel::keyLinkTitle() const {
  // Dereferencing `selected()` is valid here because `keyPage()` has a value only when a provider
  // was found.
  return keyPage() ? QStringLiteral("Get a key from ") + selected()->name : QString();
}

api::ModelConnectRequest ModelEditorModel::request() const {
  // The address goes along only for a custom endpoint and an empty map becomes none, while wire
  // and auth are handed over in both cases.
  return api::ModelConnectRequest(provider_, apiKey_, model_, custom() ? std::optional(baseURL_) : std::nullopt,
                                  variables_.empty() ? std::nullopt : std::optional(variables_), wire_, auth_);
}

QVariantList ModelEditorModel::providerList() const {
  QVariantList rows;
  for (const auto& provider : providers_) {
    rows.append(QVariantMap{{QStringLiteral("id"), provider.id}, {QStringLiteral("name"), provider.name}});
  }
  return rows;
}

QVariantList ModelEditorModel::variableList() const {
  QVariantList rows;
  const auto provider = selected();
  if (!provider || !provider->variables) return rows;
  for (const auto& variable : *provider->variables) {
    const auto value = variables_.find(variable.name);
    const QString label = variable.label && !variable.label->isEmpty() ? *variable.label : variable.name;
    rows.append(QVariantMap{{QStringLiteral("name"), variable.name},
                            {QStringLiteral("label"), label},
                            {QStringLiteral("placeholder"), variable.placeholder.value_or(QString())},
                            {QStringLiteral("value"), value == variables_.end() ? QString() : value->second}});
  }
  return rows;
}

// Replaces the error as well as the flag, so passing none wipes the previous message; one signal
// then covers both.
void ModelEditorModel::setBusy(bool busy, std::optional<QString> error) {
  busy_ = busy;
  error_ = std::move(error);
  emit stateChanged();
}

QCoro::Task<> ModelEditorModel::discoverTask() {
  if (busy_ || !roads_.discover) co_return;
  const async::Alive alive = lifetime_.alive();
  setBusy(true, std::nullopt);
  // A copy taken now: edits made to the form during the request do not change what is sent.
  const api::ModelConnectRequest listing = request();
  api::ApiOperation<std::vector<QString>> operation = [listing](api::APIClient client) {
    return client.discoverModels(listing);
  };
  auto listingTask = roads_.discover(std::move(operation));
  auto names = co_await std::move(listingTask);
  if (!alive) co_return;
  if (names) {
    discovered_ = QStringList(names->begin(), names->end());
    setBusy(false, std::nullopt);
  } else {
    // `discovered_` is left as it was, so a failed listing keeps the earlier names.
    setBusy(false, api::description(names.error()));
  }
}

QCoro::Task<> ModelEditorModel::connectModelTask() {
  if (busy_ || !roads_.connect) co_return;
  const api::ModelConnectRequest connection = request();
  const std::vector<QString> problems = connection.validationErrors();
  // Only the first problem is shown, and the sheet never turns busy for a form that cannot be
  // sent.
  if (!problems.empty()) {
    setBusy(false, problems.front());
    co_return;
  }
  const async::Alive alive = lifetime_.alive();
  setBusy(true, std::nullopt);
  const api::ModelRole role = role_;
  api::ApiOperation<api::ModelConnection> operation = [role, connection](api::APIClient client) {
    return client.connectModel(role, connection);
  };
  // The page's reload runs even when the sheet was closed meanwhile.
  const std::function<QCoro::Task<>()> done = roads_.done;
  auto connecting = roads_.connect(std::move(operation));
  auto stored = co_await std::move(connecting);
  // `stored` and `done` are locals of the coroutine, so this step needs no live sheet. A failed
  // store skips the reload.
  if (stored && done) {
    auto reloading = done();
    co_await std::move(reloading);
  }
  if (!alive) co_return;
  if (!stored) {
    setBusy(false, api::description(stored.error()));
    co_return;
  }
  emit closed();
  // A slot connected to `closed` may have destroyed this object, hence the second look at the
  // token.
  if (!alive) co_return;
  setBusy(false, std::nullopt);
}

void ModelEditorModel::cancel() { emit closed(); }

void ModelEditorModel::openKeyPage() {
  if (const auto page = keyPage()) emit openUrlRequested(*page);
}

void ModelEditorModel::dropKey() {
  if (apiKey_.isEmpty()) return;
  apiKey_.clear();
  emit formChanged();
  // `canDiscover` depends on the key but is notified by this signal.
  emit stateChanged();
}

}  // namespace velmora::kit::settings

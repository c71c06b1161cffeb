#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "kit/api/api_road.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/provider_catalog.hpp"
#include "kit/async/lifetime.hpp"

// The sheet that connects, or replaces, the model of one role: the provider (from the
// catalogue, or a custom endpoint), the provider's API key, the model's name; the service
// lists the provider's models and stores the connection. The key lives only in this object:
// never prefilled, stored, logged or copied, and dropped when the sheet closes.
namespace velmora::kit::settings {

struct ModelEditorRoads {
  api::ApiRoad<std::vector<QString>> discover;
  api::ApiRoad<api::ModelConnection> connect;
  // Awaited after a stored connection, before the sheet closes; runs even when the sheet
  // was closed meanwhile.
  std::function<QCoro::Task<>()> done;
};

class ModelEditorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by the Settings page")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QVariantList providers READ providerList CONSTANT)
  Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY formChanged)
  Q_PROPERTY(bool custom READ custom NOTIFY formChanged)
  Q_PROPERTY(QVariantList variables READ variableList NOTIFY formChanged)
  Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY formChanged)
  Q_PROPERTY(QString model READ model WRITE setModel NOTIFY formChanged)
  Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY formChanged)
  Q_PROPERTY(QString wire READ wire WRITE setWire NOTIFY formChanged)
  Q_PROPERTY(QString auth READ auth WRITE setAuth NOTIFY formChanged)
  Q_PROPERTY(QStringList discovered READ discovered NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
  Q_PROPERTY(bool canDiscover READ canDiscover NOTIFY stateChanged)
  Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY stateChanged)
  Q_PROPERTY(QString keyLinkTitle READ keyLinkTitle NOTIFY formChanged)

 public:
  ModelEditorModel(api::ModelRole role, std::optional<api::ModelConnection> current,
                   std::optional<api::ProviderCatalog> catalog, ModelEditorRoads roads, QObject* parent = nullptr);
  ~ModelEditorModel() override;

  api::ModelRole role() const { return role_; }
  QString title() const;
  const std::vector<api::ProviderCatalog::Provider>& providers() const { return providers_; }
  const QString& provider() const { return provider_; }
  void setProvider(const QString& provider);
  bool custom() const { return provider_ == u"custom"; }
  // The catalogue entry of the chosen provider; none for "custom" or an id it lacks.
  std::optional<api::ProviderCatalog::Provider> selected() const;
  const QString& apiKey() const { return apiKey_; }
  void setApiKey(const QString& key);
  const QString& model() const { return model_; }
  void setModel(const QString& model);
  const QString& baseURL() const { return baseURL_; }
  void setBaseURL(const QString& url);
  const QString& wire() const { return wire_; }
  void setWire(const QString& wire);
  const QString& auth() const { return auth_; }
  void setAuth(const QString& auth);
  const std::map<QString, QString>& variables() const { return variables_; }
  Q_INVOKABLE void setVariable(const QString& name, const QString& value);
  const QStringList& discovered() const { return discovered_; }
  bool busy() const { return busy_; }
  const std::optional<QString>& error() const { return error_; }
  bool canDiscover() const { return !busy_ && !apiKey_.isEmpty(); }
  QString connectTitle() const;
  // "Get a key from <name>" while the chosen provider's site is a web address; else empty.
  QString keyLinkTitle() const;
  std::optional<QUrl> keyPage() const;
  // What both requests send, built from the form as it is now.
  api::ModelConnectRequest request() const;

  // Lists the provider's models through the service.
  Q_INVOKABLE void discover() { discoverTask(); }
  QCoro::Task<> discoverTask();
  // Validates, then connects the model for the role; closes the sheet once stored.
  Q_INVOKABLE void connectModel() { connectModelTask(); }
  QCoro::Task<> connectModelTask();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void openKeyPage();
  // Forgets the key at once: the sheet is closing.
  void dropKey();

 signals:
  void formChanged();
  void stateChanged();
  // The sheet is done: close it.
  void closed();
  void openUrlRequested(const QUrl& url);

 private:
  QString errorText() const { return error_.value_or(QString()); }
  QVariantList providerList() const;
  QVariantList variableList() const;
  void setBusy(bool busy, std::optional<QString> error);

  api::ModelRole role_;
  std::vector<api::ProviderCatalog::Provider> providers_;
  ModelEditorRoads roads_;
  QString provider_ = QStringLiteral("anthropic");
  QString apiKey_;
  QString model_;
  QString baseURL_;
  QString wire_ = QStringLiteral("openai");
  QString auth_ = QStringLiteral("bearer");
  std::map<QString, QString> variables_;
  QStringList discovered_;
  bool busy_ = false;
  std::optional<QString> error_;
  async::Lifetime lifetime_;
};

// The address a catalogue's `site` opens: http or https with a host; none for anything else.
std::optional<QUrl> providerSite(const std::optional<QString>& site);

}  // namespace velmora::kit::settings

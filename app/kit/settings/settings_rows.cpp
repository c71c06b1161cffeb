/*
 * Turns typed text and loaded records into values the page can show as they are, keeping no state
 * between calls. The address check either returns the trimmed text or one fixed refusal. The row
 * builders go through roles or tokens in order and join the parts that are present, leaving out an
 * absent key, status or date.
 */
#include "kit/settings/settings_rows.hpp"

#include <QStringList>

#include "kit/api/records/tokens.hpp"
#include "kit/api/scrub.hpp"
#include "kit/dates/abbreviated_date.hpp"

namespace velmora::kit::settings {

namespace {

bool isLoopbackServerHost(const QString& host) {
  return host == u"localhost" || host == u"127.0.0.1" || host == u"::1";
}

bool hasControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control) return true;
  }
  return false;
}

}  // namespace

std::expected<QString, QString> acceptedServerAddress(const QString& draft, const QString& defaultAddress) {
  const QString candidate = draft.trimmed();
  const auto refused = std::unexpected(QStringLiteral("Use an https address, such as ") + defaultAddress + u'.');
  // Both checks run on the trimmed text, so a trailing newline passes but one in the middle is
  // refused. Overlong text is turned away before it is parsed.
  if (candidate.size() > maxServerAddressLength || hasControlCharacter(candidate)) return refused;
  const QUrl url(candidate, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return refused;
  QString host = url.host();
  while (host.startsWith(u'[')) host.remove(0, 1);
  while (host.endsWith(u']')) host.chop(1);
  if (host.isEmpty()) return refused;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") return candidate;
  if (scheme == u"http" && isLoopbackServerHost(host.toLower())) return candidate;
  return refused;
}

QUrl settingsWebPage(const QUrl& server) {
  QUrl page = server;
  QString path = page.path();
  while (path.endsWith(u'/')) path.chop(1);
  // A path of /team// has become /team by now and an absent one is empty, so this slash is the
  // only one before the page name.
  page.setPath(path + QStringLiteral("/settings.html"));
  return page;
}

std::optional<api::ModelConnection> connectionFor(api::ModelRole role, const std::vector<api::ModelConnection>& models) {
  const QString raw = api::ModelRoles::rawValue(role);
  for (const api::ModelConnection& connection : models) {
    if (connection.role == raw) return connection;
  }
  return std::nullopt;
}

std::vector<ModelRoleRow> modelRoleRows(const std::vector<api::ModelConnection>& models) {
  std::vector<ModelRoleRow> rows;
  // Going through the roles and not the connections gives each role one row, and a connection with
  // an unknown role gets none.
  for (const api::ModelRole role : api::ModelRoles::allCases) {
    ModelRoleRow row{role, api::ModelRoles::title(role)};
    if (const auto connection = connectionFor(role, models)) {
      row.connected = true;
      row.detail = connection->provider + QStringLiteral(" \u00b7 ") + connection->model;
      if (connection->key) row.detail += QStringLiteral(" \u00b7 key ") + api::Scrub::text(*connection->key);
      if (!connection->missing.empty()) {
        QStringList missing;
        for (const QString& entry : connection->missing) missing.append(api::Scrub::text(entry));
        row.missing = QStringLiteral("Missing: ") + missing.join(QStringLiteral(", "));
      }
      if (connection->status) {
        row.status = api::Scrub::text(*connection->status);
        // Compared before scrubbing and with letter case: "Works" is shown as the status but
        // leaves works false.
        row.works = *connection->status == u"works";
      }
    } else {
      row.detail = role == api::ModelRole::Main ? QStringLiteral("Managed by Velmora") : QStringLiteral("Uses Main");
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TokenRow> tokenRows(const std::vector<api::TokenSummary>& tokens, const QLocale& locale) {
  std::vector<TokenRow> rows;
  rows.reserve(tokens.size());
  for (const api::TokenSummary& token : tokens) {
    QString detail = token.prefix + QStringLiteral("\u2026 \u00b7 ") + token.scopeLabel();
    if (const auto created = token.createdDate()) {
      detail += QStringLiteral(" \u00b7 created ") + dates::abbreviatedDate(*created, locale);
    }
    rows.push_back({token.prefix, token.name, detail});
  }
  return rows;
}

}  // namespace velmora::kit::settings

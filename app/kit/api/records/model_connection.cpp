/*
 * Decodes the model connections a workspace has, and builds, checks and encodes the request that
 * makes a new one. The request's constructor normalises its input once; validationErrors and
 * toJson then read the stored fields, so they rely on that normalisation. Because the fields stay
 * public, a value assigned after construction is sent as it is. The role helpers map the enum to
 * its wire text and title, and parse the wire text back.
 */
#include "kit/api/records/model_connection.hpp"

#include <ostream>

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"
#include "kit/json/write.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

QString ModelRoles::rawValue(ModelRole role) {
  switch (role) {
    case ModelRole::Main:
      return QStringLiteral("main");
    case ModelRole::Triage:
      return QStringLiteral("triage");
    case ModelRole::Research:
      return QStringLiteral("research");
  }
  // Reached only when the argument holds a value outside the enumerators, such as one cast from an
  // int; the text is then empty.
  return {};
}

QString ModelRoles::title(ModelRole role) {
  switch (role) {
    case ModelRole::Main:
      return QStringLiteral("Main");
    case ModelRole::Triage:
      return QStringLiteral("Triage");
    case ModelRole::Research:
      return QStringLiteral("Research");
  }
  return {};
}

// Searches allCases, so a new enumerator has to be added there as well as in rawValue or its text
// will not parse. The match is case-sensitive: "main" is found and "Main" is not.
std::optional<ModelRole> ModelRoles::fromRawValue(const QString& text) {
  for (const ModelRole role : allCases) {
    if (rawValue(role) == text) return role;
  }
  return std::nullopt;
}

namespace {

// A string as it is, else an integer in decimal, else none: never fails the record.
std::optional<QString> contextSizeText(const nlohmann::json* value) {
  // A null pointer stands for an absent member and gives none, as a JSON null does further down.
  if (value == nullptr) return std::nullopt;
  if (auto text = json::asText(*value)) return text;
  if (auto number = json::asInteger(*value)) return QString::number(*number);
  return std::nullopt;
}

// Separator_Space covers the no-break space U+00A0 as well as the plain one. A newline is a
// control character in Unicode, so it does not count and stays in the text.
bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// Narrows the range [begin, end) from both sides. The second loop stops at begin, so text made
// only of blanks ends as an empty range and gives empty text.
QString trimmedSpacesAndTabs(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isSpaceOrTab(text[begin])) ++begin;
  while (end > begin && isSpaceOrTab(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

std::optional<QString> normalisedBaseUrl(const std::optional<QString>& baseUrl) {
  if (!baseUrl) return std::nullopt;
  QString trimmed = trimmedSpacesAndTabs(*baseUrl);
  if (trimmed.isEmpty()) return std::nullopt;
  while (trimmed.endsWith(u'/')) trimmed.chop(1);
  return trimmed;
}

}  // namespace

// Only role has to be there. Absent or null members take their fallback, but one of the wrong type
// fails the record. The context size is the exception: it is taken as raw JSON and converted
// apart, so no value of it can fail the record.
json::Decoded<ModelConnection> ModelConnection::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(ModelConnection{
      .role = r.required<QString>("role"),
      .provider = r.valueOr<QString>("provider", {}),
      .baseUrl = r.optional<QString>("base_url"),
      .auth = r.optional<QString>("auth"),
      .wire = r.optional<QString>("wire"),
      .model = r.valueOr<QString>("model", {}),
      .key = r.optional<QString>("key"),
      .status = r.optional<QString>("status"),
      .missing = r.valueOr<std::vector<QString>>("missing", {}),
      .contextSize = contextSizeText(r.member("context_size")),
      .fallbackToManaged = r.optional<bool>("fallback_to_managed"),
      .checkedAt = r.optional<QString>("checked_at"),
  });
}

ModelConnectRequest::ModelConnectRequest(QString provider_, QString apiKey_, QString model_,
                                         std::optional<QString> baseUrl_,
                                         std::optional<std::map<QString, QString>> variables_,
                                         std::optional<QString> wire_, std::optional<QString> auth_)
    : provider(std::move(provider_)), apiKey(std::move(apiKey_)), model(std::move(model_)) {
  // Reads the member and not the parameter, which the initialiser list has already moved from.
  const bool custom = provider == u"custom";
  baseUrl = normalisedBaseUrl(baseUrl_);
  // Needs the normalised baseUrl, so it must follow that assignment: a base URL of blanks counts
  // as absent and the variables are kept. An empty map is stored as absent, which keeps the member
  // out of the JSON.
  if (variables_ && !variables_->empty() && !baseUrl) variables = std::move(variables_);
  if (custom) {
    wire = std::move(wire_);
    auth = std::move(auth_);
  }
}

// Returns the messages in a fixed order, and an empty list when there is nothing to correct.
// Trimming here only tests for blankness; the key and model are sent with their spaces.
std::vector<QString> ModelConnectRequest::validationErrors() const {
  std::vector<QString> errors;
  if (trimmedSpacesAndTabs(apiKey).isEmpty()) errors.push_back(QStringLiteral("Paste the API key for this provider."));
  if (trimmedSpacesAndTabs(model).isEmpty()) errors.push_back(QStringLiteral("Enter the model name."));
  // The rest applies to custom endpoints alone. The comparison is exact, so "Custom" stops here
  // too.
  if (provider != u"custom") return errors;
  if (!baseUrl) errors.push_back(QStringLiteral("Enter the endpoint's base URL."));
  if (!wire) errors.push_back(QStringLiteral("Choose the API this endpoint speaks."));
  if (!auth) errors.push_back(QStringLiteral("Choose how the key is sent."));
  return errors;
}

// An ordered_json object keeps insertion order, so the order of these statements is the member
// order on the wire. Moving one changes the encoded text.
nlohmann::ordered_json ModelConnectRequest::toJson() const {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["provider"] = json::wireText(provider);
  body["model"] = json::wireText(model);
  if (variables) {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // The map iterates in key order, so equal variables always encode to the same text.
    for (const auto& [name, value] : *variables) map[json::wireText(name)] = json::wireText(value);
    body["variables"] = std::move(map);
  }
  if (wire) body["wire"] = json::wireText(*wire);
  if (auth) body["auth"] = json::wireText(*auth);
  body["api_key"] = json::wireText(apiKey);
  body["fallback_to_managed"] = fallbackToManaged;
  if (baseUrl) body["base_url"] = json::wireText(*baseUrl);
  return body;
}

// GoogleTest prints values through this operator when a comparison fails, so the key must stay out
// of it. A field added to the request appears here only if it is written by hand.
std::ostream& operator<<(std::ostream& out, const ModelConnectRequest& request) {
  return out << "ModelConnectRequest(provider: " << request.provider.toStdString()
             << ", model: " << request.model.toStdString() << ", apiKey: <redacted>)";
}

// The replies these records come in.
template Result<ModelConnection> APIClient::decode<ModelConnection>(const QByteArray&);
// A list is a separate type to the template, so it needs its own instantiation besides the single
// record's.
template Result<std::vector<ModelConnection>> APIClient::decode<std::vector<ModelConnection>>(const QByteArray&);

}  // namespace velmora::kit::api

/*
 * Turns an HTTP status and reply body into an APIError, and gives errors a textual form. `from`
 * takes the best message `messageOf` finds in the body, scrubs it, and then picks the kind from
 * the status. JSON members are tried first, then a short raw body, then a generic sentence, so
 * there is some text to scrub even for an empty body.
 */
#include "kit/api/api_error.hpp"

#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

#include "kit/api/scrub.hpp"
#include "kit/json/parse.hpp"

namespace velmora::kit::api {
namespace {

constexpr int maxBodyCharacters = 300;

// A member's text: only a JSON string, trimmed; empty counts as absent.
std::optional<QString> field(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  // The is_string check has to come first: get_ref throws on a value of another type.
  QString text = QString::fromStdString(it->get_ref<const std::string&>()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// True when the text has at most `limit` user-perceived characters.
bool fitsGraphemes(const QString& text, int limit) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() != -1) {
    // The end of the text counts as a boundary, so n characters give n steps; an empty text gives
    // none and fits.
    if (++count > limit) return false;
  }
  return true;
}

QString messageOf(int status, const QByteArray& body) {
  // A body that does not parse becomes a JSON null, for which `field` finds nothing, leaving the
  // raw text to be tried.
  const nlohmann::json parsed =
      json::parse(std::string_view(body.constData(), body.size())).value_or(nlohmann::json());
  if (auto error = field(parsed, "error")) return *error;
  if (auto message = field(parsed, "message")) return *message;
  const auto title = field(parsed, "title");
  const auto detail = field(parsed, "detail");
  if (title && detail) return *title + QStringLiteral(": ") + *detail;
  if (title) return *title;
  if (detail) return *detail;
  // An object without a usable member gets here too: {"code":7} is shown as it stands.
  const QString text = QString::fromUtf8(body).trimmed();
  if (!text.isEmpty() && fitsGraphemes(text, maxBodyCharacters)) return text;
  return QStringLiteral("The server answered HTTP %1").arg(status);
}

}  // namespace

APIError APIError::from(int status, const QByteArray& body) {
  QString message = Scrub::text(messageOf(status, body));
  switch (status) {
    case 401: return unauthorized(std::move(message));
    case 403: return forbidden(std::move(message));
    case 404: return notFound(std::move(message));
    case 409: return conflict(std::move(message));
    // Only this case keeps the number: 422 gives Http with 422, while 409 gives Conflict with
    // status 0.
    default: return http(status, std::move(message));
  }
}

const char* kindName(APIError::Kind kind) {
  switch (kind) {
    case APIError::Kind::Unauthorized:
      return "unauthorized";
    case APIError::Kind::Forbidden:
      return "forbidden";
    case APIError::Kind::NotFound:
      return "notFound";
    case APIError::Kind::Conflict:
      return "conflict";
    case APIError::Kind::Http:
      return "http";
    case APIError::Kind::Transport:
      return "transport";
    case APIError::Kind::Decoding:
      return "decoding";
  }
  // With no default in the switch, compilers can warn about a kind that has no name.
  return "?";
}

std::ostream& operator<<(std::ostream& out, const APIError& error) {
  out << kindName(error.kind());
  if (error.kind() == APIError::Kind::Http) out << '(' << error.status() << ')';
  return out << ": " << error.errorDescription().toStdString();
}

}  // namespace velmora::kit::api

/*
 * Turns one line of the runner's output into a typed event. The line is trimmed and parsed as
 * JSON, its "event" text picks the type, and Members reads the other fields, where a missing one
 * becomes a default or stays empty instead of rejecting the line. Nothing is returned for a blank
 * line, for anything but a JSON object, or without an "event" text.
 */
#include "kit/runner/runner_event.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "kit/api/scrub.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::runner {
namespace {

// Texts that reach the user's screen pass the scrub: an agent may echo a credential.
// Member rules of event lines: a text only from a string, a number from any number or
// a boolean, anything else counts as missing.
class Members {
 public:
  explicit Members(const nlohmann::json& object) : object_(object) {}

  QString text(const char* key, const QString& fallback) const { return optionalText(key).value_or(fallback); }
  std::optional<QString> optionalText(const char* key) const {
    const auto it = object_.find(key);
    return it == object_.end() ? std::nullopt : json::asText(*it);
  }
  std::optional<double> number(const char* key) const {
    const auto it = object_.find(key);
    if (it == object_.end()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
    if (it->is_number_integer() || it->is_number_unsigned()) {
      // If asInteger gives nothing, the value is still a number and is read as a double below.
      if (const auto exact = json::asInteger(*it)) return static_cast<double>(*exact);
    }
    if (it->is_number()) return it->get<double>();
    return std::nullopt;
  }
  std::int64_t integer(const char* key) const {
    const auto it = object_.find(key);
    if (it == object_.end()) return 0;
    // Exact integers come first because a double cannot hold every 64-bit value: 9007199254740993
    // would turn into 9007199254740992.
    if (const auto exact = json::asInteger(*it)) return *exact;
    const auto value = number(key);
    if (!value || !std::isfinite(*value)) return 0;
    // Truncated toward zero; beyond the 64-bit range the nearest bound.
    constexpr double limit = 9223372036854775807.0;
    // As a double, `limit` rounds up to 2^63, one more than the largest std::int64_t. Hence >=,
    // since casting 2^63 itself would be undefined.
    if (*value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (*value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(*value));
  }
  QStringList stringList(const char* key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_array()) return {};
    QStringList list;
    for (const auto& element : *it) {
      const auto text = json::asText(element);
      // One element that is not a text empties the whole list: ["a", 1] gives no entries, not just
      // "a".
      if (!text) return {};
      list << *text;
    }
    return list;
  }

 private:
  // A reference, so the parsed object has to outlive the reader.
  const nlohmann::json& object_;
};

}  // namespace

std::optional<RunnerEvent> parseRunnerEvent(const QString& line) {
  const QByteArray bytes = line.trimmed().toUtf8();
  if (bytes.isEmpty()) return std::nullopt;
  // The view points into `bytes`, which therefore has to be a named local and not a temporary.
  const auto parsed = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Members m(*parsed);
  const std::optional<QString> name = m.optionalText("event");
  if (!name) return std::nullopt;
  using namespace runner_events;
  if (*name == u"started") return Started{m.stringList("agents")};
  if (*name == u"claimed") {
    // The default is filled in before the scrub, and transform() leaves a missing model missing.
    return Claimed{m.text("job", {}), api::Scrub::text(m.text("kind", QStringLiteral("job"))), m.optionalText("agent"),
                   m.optionalText("model").transform(api::Scrub::text)};
  }
  if (*name == u"done") {
    return Done{m.text("job", {}), m.text("kind", QStringLiteral("job")), m.number("seconds"),
                m.integer("prompt_tokens"), m.integer("completion_tokens")};
  }
  if (*name == u"failed") return Failed{m.text("job", {}), api::Scrub::text(m.text("reason", QStringLiteral("failed")))};
  if (*name == u"error") return Error{api::Scrub::text(m.text("message", QStringLiteral("runner error")))};
  if (*name == u"stopped") return Stopped{};
  // An unknown name is kept, not refused, and RunnerActivity ignores it.
  return Other{*name};
}

}  // namespace velmora::kit::runner

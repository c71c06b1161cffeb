/*
 * Reads the output of the show command and chooses the record to display. A parsed record wins;
 * otherwise the body text has its stray backslashes doubled and is decoded again, which may still
 * give none.
 */
#include "kit/cli_records/session_show.hpp"

#include "kit/json/read.hpp"

#include <QRegularExpression>

namespace velmora::kit::sessions {
namespace {

// Compiled once, on first use; only read afterwards, so every thread may share it.
const QRegularExpression& strayEscape() {
  // The lookbehind anchors the match at the start of a run of backslashes, group 1 takes the
  // complete pairs, and the one left over is stray unless an escape letter follows. Three
  // backslashes before q thus become four, while two stay two.
  static const QRegularExpression expression = [] {
    QRegularExpression e(QStringLiteral(R"RE((?<!\\)((?:\\\\)*)\\(?!["\\/bfnrtu]))RE"));
    e.optimize();
    return e;
  }();
  return expression;
}

}  // namespace

QString SessionShow::repairEscapes(const QString& text) {
  QString repaired = text;
  repaired.replace(strayEscape(), QStringLiteral(R"(\1\\)"));  // group 1, then two backslashes
  return repaired;
}

std::optional<SessionRecord> SessionShow::displayRecord() const {
  if (record) return record;
  if (!body) return std::nullopt;
  return SessionRecord::decode(repairEscapes(*body).toUtf8());
}

json::Decoded<SessionShow> SessionShow::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  return r.finish(SessionShow{
      .file = r.valueOr<QString>("file", QString()),
      .optedIn = r.valueOr<bool>("opted_in", false),
      .redacted = r.valueOr<std::int64_t>("redacted", 0),
      .record = r.optional<SessionRecord>("record"),
      .body = r.optional<QString>("body"),
  });
}

QStringList SessionShow::arguments(const QString& file) {
  return {QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("show"), QStringLiteral("--"), file};
}

}  // namespace velmora::kit::sessions

/*
 * Turns the JSON of an uploaded session into SessionRecord and its nested types. Text enters
 * through fromText, which parses it and hands the value to SessionRecord::fromJson; decode is the
 * same path with the failure detail dropped. Each fromJson reads its keys through an ObjectReader
 * and lets finish turn the built value into the result. Decoding recurses from turns to tool calls
 * to subagents and back to turns, and each list of turns is numbered once it has been read.
 */
#include "kit/cli_records/session_record.hpp"

#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::sessions {

using json::ObjectReader;

namespace {

// Turn ids are positions in the list that holds them.
std::vector<SessionRecord::Turn> numbered(std::vector<SessionRecord::Turn> turns) {
  // Three turns get ids 0, 1 and 2. Each subagent's list starts again at 0, so an id is unique
  // only within its own list. Subagent::steps and modelBadges rely on this numbering.
  for (std::size_t i = 0; i < turns.size(); ++i) turns[i].id = static_cast<std::int64_t>(i);
  return turns;
}

}  // namespace

// Written out by hand, unlike the defaulted comparisons of the other types, so a new field must be
// added here or differences in it go unnoticed. Subagents compare by value, which descends through
// the whole nest.
bool operator==(const SessionRecord::ToolCall& a, const SessionRecord::ToolCall& b) {
  return a.name == b.name && a.format == b.format && a.path == b.path && a.input == b.input &&
         a.output == b.output && a.status == b.status && a.exitCode == b.exitCode && a.subagent == b.subagent;
}

json::Decoded<SessionRecord::ToolCall> SessionRecord::ToolCall::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  // Designated initializers must keep the order in which the struct declares its fields.
  ToolCall call{
      .name = r.valueOr<QString>("name", {}),
      .format = r.optional<QString>("format"),
      .path = r.optional<QString>("path"),
      .input = r.optional<QString>("input"),
      .output = r.optional<QString>("output"),
      .status = r.optional<QString>("status"),
      .exitCode = r.optional<std::int64_t>("exit_code"),
      .subagent = {},
  };
  // The reader gives a std::optional but the field is an OptionalBox, so the value is moved over
  // in a separate step. It has to come before finish, which closes the reading of this object.
  if (auto subagent = r.optional<Subagent>("subagent")) call.subagent = std::move(*subagent);
  return r.finish(std::move(call));
}

// The id stays 0 until the list holding the turn is numbered. A missing role becomes an empty
// text, so such a turn never counts as an assistant turn.
json::Decoded<SessionRecord::Turn> SessionRecord::Turn::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Turn{
      .role = r.valueOr<QString>("role", {}),
      .at = r.optional<QString>("at"),
      .model = r.optional<QString>("model"),
      .text = r.valueOr<QString>("text", {}),
      .calls = r.valueOr<std::vector<ToolCall>>("tool_calls", {}),
      .id = 0,
  });
}

// Missing counts become 0, but a missing cost stays absent, so that the header can tell an unknown
// cost from a cost of zero.
json::Decoded<SessionRecord::Totals> SessionRecord::Totals::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Totals{
      .inputTokens = r.valueOr<std::int64_t>("input_tokens", 0),
      .outputTokens = r.valueOr<std::int64_t>("output_tokens", 0),
      .cacheReadTokens = r.valueOr<std::int64_t>("cache_read_tokens", 0),
      .cacheCreationTokens = r.valueOr<std::int64_t>("cache_creation_tokens", 0),
      .costUsd = r.optional<double>("cost_usd"),
  });
}

// The fallback name repeats the default in the struct; keep the two alike.
json::Decoded<SessionRecord::Subagent> SessionRecord::Subagent::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Subagent{
      .id = r.valueOr<QString>("id", {}),
      .name = r.valueOr<QString>("name", QStringLiteral("subagent")),
      .description = r.optional<QString>("description"),
      .models = r.valueOr<std::vector<QString>>("models", {}),
      .startedAt = r.optional<QString>("started_at"),
      .endedAt = r.optional<QString>("ended_at"),
      .status = r.optional<QString>("status"),
      .totals = r.valueOr<Totals>("totals", {}),
      .turns = numbered(r.valueOr<std::vector<Turn>>("turns", {})),
      .truncated = r.valueOr<bool>("truncated", false),
      .omittedTurns = r.valueOr<std::int64_t>("omitted_turns", 0),
  });
}

// A record without a schema version is taken as version 1. The number is only stored: no key is
// read differently because of it.
json::Decoded<SessionRecord> SessionRecord::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SessionRecord{
      .schemaVersion = r.valueOr<std::int64_t>("schema_version", 1),
      .agent = r.valueOr<QString>("agent", {}),
      .sessionId = r.valueOr<QString>("session_id", {}),
      .repo = r.valueOr<QString>("repo", {}),
      .branch = r.optional<QString>("branch"),
      .models = r.valueOr<std::vector<QString>>("models", {}),
      .startedAt = r.optional<QString>("started_at"),
      .endedAt = r.optional<QString>("ended_at"),
      .turns = numbered(r.valueOr<std::vector<Turn>>("turns", {})),
      .truncated = r.valueOr<bool>("truncated", false),
      .detail = r.optional<QString>("detail"),
      .omittedTurns = r.valueOr<std::int64_t>("omitted_turns", 0),
      .omittedSubagentTurns = r.valueOr<std::int64_t>("omitted_subagent_turns", 0),
  });
}

json::Decoded<SessionRecord> SessionRecord::fromText(const QByteArray& utf8) {
  // The view borrows the bytes without copying them and carries their length, so it needs no
  // terminating null.
  const std::optional<nlohmann::json> parsed = json::parse(std::string_view(utf8.constData(), utf8.size()));
  // Text that is not JSON has no key to blame, so the failure is left at its defaults.
  if (!parsed) return std::unexpected(json::DecodeFailure{});
  return fromJson(*parsed);
}

std::optional<SessionRecord> SessionRecord::decode(const QByteArray& utf8) {
  auto record = fromText(utf8);
  if (!record) return std::nullopt;
  return std::move(*record);
}

}  // namespace velmora::kit::sessions

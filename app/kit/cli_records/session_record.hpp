#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "kit/cli_records/optional_box.hpp"
#include "kit/json/decoded.hpp"

namespace velmora::kit::sessions {

// The app's reading of one uploaded agent session. Every key may be missing or null and
// then takes its default; a present value of another JSON type fails the record.
struct SessionRecord {
  struct Subagent;

  struct ToolCall {
    QString name;
    std::optional<QString> format;
    std::optional<QString> path;
    std::optional<QString> input;
    std::optional<QString> output;
    std::optional<QString> status;
    std::optional<std::int64_t> exitCode;
    OptionalBox<Subagent> subagent;  // the subagent this call started; they nest to any depth

    // Any of input, output, path or subagent present (an empty text counts).
    bool hasDetail() const;

    static constexpr const char* wireName = "ToolCall";
    static json::Decoded<ToolCall> fromJson(const nlohmann::json& value);
    friend bool operator==(const ToolCall&, const ToolCall&);
  };

  struct Turn {
    QString role;
    std::optional<QString> at;
    std::optional<QString> model;
    QString text;
    std::vector<ToolCall> calls;
    std::int64_t id = 0;  // the turn's position in its list, not read from JSON

    // The names of the turn's calls, in order.
    std::vector<QString> toolCalls() const;

    static constexpr const char* wireName = "Turn";
    static json::Decoded<Turn> fromJson(const nlohmann::json& value);
    friend bool operator==(const Turn&, const Turn&) = default;
  };

  struct Totals {
    std::int64_t inputTokens = 0;
    std::int64_t outputTokens = 0;
    std::int64_t cacheReadTokens = 0;
    std::int64_t cacheCreationTokens = 0;
    std::optional<double> costUsd;

    // The four counts added (saturating); the cost is not part of it.
    std::int64_t all() const;

    static constexpr const char* wireName = "Totals";
    static json::Decoded<Totals> fromJson(const nlohmann::json& value);
    friend bool operator==(const Totals&, const Totals&) = default;
  };

  struct Subagent {
    QString id;
    QString name = QStringLiteral("subagent");
    std::optional<QString> description;
    std::vector<QString> models;
    std::optional<QString> startedAt;
    std::optional<QString> endedAt;
    std::optional<QString> status;
    Totals totals;
    std::vector<Turn> turns;
    bool truncated = false;
    std::int64_t omittedTurns = 0;

    // Every subagent started in `turns`, depth first in document order, each after its parent.
    static std::vector<Subagent> all(const std::vector<Turn>& turns);
    // The last assistant turn with text that is not blank: its position in `turns`.
    std::optional<std::size_t> finalAnswerIndex() const;
    std::optional<QString> finalAnswer() const;
    // Every turn but the final answer.
    std::vector<Turn> steps() const;
    // "name · models · duration · N tokens · $cost · status", each part where it applies.
    QString header() const;

    static constexpr const char* wireName = "Subagent";
    static json::Decoded<Subagent> fromJson(const nlohmann::json& value);
    friend bool operator==(const Subagent&, const Subagent&) = default;
  };

  std::int64_t schemaVersion = 1;
  QString agent;
  QString sessionId;
  QString repo;
  std::optional<QString> branch;
  std::vector<QString> models;
  std::optional<QString> startedAt;
  std::optional<QString> endedAt;
  std::vector<Turn> turns;
  bool truncated = false;
  std::optional<QString> detail;
  std::int64_t omittedTurns = 0;
  std::int64_t omittedSubagentTurns = 0;

  // The first model that is not "<synthetic>".
  std::optional<QString> mainModel() const;
  std::vector<Subagent> subagents() const { return Subagent::all(turns); }
  // Turn id -> model, for every assistant turn whose model differs from the one before
  // (starting from `startingWith`).
  static std::map<std::int64_t, QString> modelBadges(const std::vector<Turn>& turns,
                                                     const std::optional<QString>& startingWith);

  static constexpr const char* wireName = "SessionRecord";
  static json::Decoded<SessionRecord> fromJson(const nlohmann::json& value);
  // From JSON text: fails when it is not JSON, not an object, or holds a wrong type.
  static std::optional<SessionRecord> decode(const QByteArray& utf8);
  // The same, saying where it failed (an empty path: not JSON, or not an object).
  static json::Decoded<SessionRecord> fromText(const QByteArray& utf8);
  friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

}  // namespace velmora::kit::sessions

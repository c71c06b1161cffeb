/*
 * Computes what the session views show from a record that is already decoded: totals, nested
 * subagents, the final answer, a header line and model badges. Nothing here changes the record;
 * results are returned as new values. The final answer's position drives both its text and the
 * list of remaining steps, and that split needs turn ids equal to list positions, as decoding sets
 * them.
 */
#include "kit/cli_records/session_record.hpp"
#include "kit/cli_records/subagent_format.hpp"
#include "kit/dates/iso_date.hpp"

#include <QStringList>

#include <limits>

// The values the session views derive from a record.
namespace velmora::kit::sessions {
namespace {

// Adds from left to right and stops at the first overflow, so later values no longer count: the
// maximum, 1 and -5 give the maximum.
std::int64_t saturatingSum(std::initializer_list<std::int64_t> values) {
  std::int64_t sum = 0;
  for (const std::int64_t value : values) {
    if (__builtin_add_overflow(sum, value, &sum)) {
      // A sum can overflow only when both sides have the same sign, so the sign of the value tells
      // which limit was passed.
      return value > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
  }
  return sum;
}

// If A starts B and C follows A, the result is A, B, C. Each entry is a full copy that still holds
// its own nested subagents.
void collectSubagents(const std::vector<SessionRecord::Turn>& turns, std::vector<SessionRecord::Subagent>& out) {
  for (const auto& turn : turns) {
    for (const auto& call : turn.calls) {
      if (!call.subagent) continue;
      out.push_back(*call.subagent);
      // Recurses into the source turns, not into the copy in out, whose storage may move as the
      // list grows.
      collectSubagents(call.subagent->turns, out);
    }
  }
}

// An empty text is blank too, since all_of holds for an empty range.
bool isBlank(const QString& text) {
  return std::ranges::all_of(text, [](QChar c) { return c.isSpace(); });
}

}  // namespace

bool SessionRecord::ToolCall::hasDetail() const { return input || output || path || subagent; }

std::vector<QString> SessionRecord::Turn::toolCalls() const {
  std::vector<QString> names;
  names.reserve(calls.size());
  for (const auto& call : calls) names.push_back(call.name);
  return names;
}

std::int64_t SessionRecord::Totals::all() const {
  return saturatingSum({inputTokens, outputTokens, cacheReadTokens, cacheCreationTokens});
}

std::vector<SessionRecord::Subagent> SessionRecord::Subagent::all(const std::vector<Turn>& turns) {
  std::vector<Subagent> subagents;
  collectSubagents(turns, subagents);
  return subagents;
}

std::optional<std::size_t> SessionRecord::Subagent::finalAnswerIndex() const {
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping and an
  // empty list is never indexed.
  for (std::size_t i = turns.size(); i-- > 0;) {
    if (turns[i].role == u"assistant" && !isBlank(turns[i].text)) return i;
  }
  return std::nullopt;
}

std::optional<QString> SessionRecord::Subagent::finalAnswer() const {
  const auto index = finalAnswerIndex();
  if (!index) return std::nullopt;
  return turns[*index].text;
}

std::vector<SessionRecord::Turn> SessionRecord::Subagent::steps() const {
  const auto index = finalAnswerIndex();
  std::vector<Turn> steps;
  for (const Turn& turn : turns) {
    // Compares ids with a position, so turns built by hand need their ids set. Without a final
    // answer every turn is a step.
    if (!index || turn.id != static_cast<std::int64_t>(*index)) steps.push_back(turn);
  }
  return steps;
}

QString SessionRecord::Subagent::header() const {
  QStringList parts{name};
  if (!models.empty()) parts << QStringList(models.begin(), models.end()).join(QStringLiteral(", "));
  if (startedAt && endedAt) {
    // A date that cannot be parsed drops only the duration; the other parts remain.
    if (const auto started = dates::ISODate::parse(*startedAt)) {
      if (const auto ended = dates::ISODate::parse(*endedAt)) {
        const double seconds = static_cast<double>(started->msecsTo(*ended)) / 1000.0;
        if (const auto text = SubagentFormat::duration(seconds)) parts << *text;
      }
    }
  }
  // A total of zero is left out, whereas a known cost of zero is still shown, as $0.0000.
  if (const std::int64_t tokens = totals.all(); tokens > 0) parts << SubagentFormat::grouped(tokens) + QStringLiteral(" tokens");
  if (totals.costUsd) parts << QString::asprintf("$%.4f", *totals.costUsd);
  if (status) parts << *status;
  return parts.join(QStringLiteral(" · "));
}

std::optional<QString> SessionRecord::mainModel() const {
  for (const QString& model : models) {
    if (model != u"<synthetic>") return model;
  }
  return std::nullopt;
}

// Starting with m1, assistant turns 0 to 3 on m1, m2, m2 and m1 give badges at 1 (m2) and 3 (m1).
// Without a starting model the first assistant turn that names one gets a badge.
std::map<std::int64_t, QString> SessionRecord::modelBadges(const std::vector<Turn>& turns,
                                                          const std::optional<QString>& startingWith) {
  std::map<std::int64_t, QString> badges;
  std::optional<QString> current = startingWith;
  for (const Turn& turn : turns) {
    // Skipped turns leave the current model as it was, so a gap does not cause a repeated badge.
    if (turn.role != u"assistant" || !turn.model) continue;
    if (current && *current == *turn.model) continue;
    badges[turn.id] = *turn.model;
    current = turn.model;
  }
  return badges;
}

}  // namespace velmora::kit::sessions

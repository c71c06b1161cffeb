/*
 * Turns a session record into the variant maps a view draws, one row per top-level turn. data()
 * builds a row on request through turnMap, which calls callMap for detailed calls and subagentMap
 * for their subagents; nested turns stay out until steps() asks for them. Slash-separated keys of
 * turn and call numbers tie these together: the maps hand them out, and subagentAt walks them back
 * down the record. setRecord replaces all state in one model reset, and setShow adds the body and
 * redaction note afterwards.
 */
#include "kit/this_computer/transcript_model.hpp"

#include <QLocale>
#include <QStringList>

#include <algorithm>

#include "kit/dates/iso_date.hpp"
#include "kit/synced_sessions/tool_call_summary.hpp"
#include "kit/this_computer/transcript_text.hpp"

namespace velmora::kit::this_computer {

namespace {

using Record = sessions::SessionRecord;

// Carries only the number of steps, not the steps themselves, so a deeply nested record costs
// little until steps() is called for a card. The has… flags keep an absent text apart from an
// empty one, since both arrive as "".
QVariantMap subagentMap(const Record::Subagent& subagent) {
  QVariantMap map{{QStringLiteral("header"), subagent.header()},
                  {QStringLiteral("failed"), subagent.status == u"failed"},
                  {QStringLiteral("description"), subagent.description.value_or(QString())},
                  {QStringLiteral("hasDescription"), subagent.description.has_value()},
                  {QStringLiteral("truncatedNote"),
                   subagent.truncated ? QString::number(subagent.omittedTurns) +
                                            QStringLiteral(" of its turns were left out to fit the upload limit.")
                                      : QString()}};
  const auto answer = subagent.finalAnswer();
  map.insert(QStringLiteral("finalAnswer"), answer.value_or(QString()));
  map.insert(QStringLiteral("hasFinalAnswer"), answer.has_value());
  const auto steps = static_cast<qsizetype>(subagent.steps().size());
  map.insert(QStringLiteral("stepCount"), steps);
  map.insert(QStringLiteral("showSteps"),
             QStringLiteral("Show ") + QString::number(steps) + (steps == 1 ? QStringLiteral(" step") : QStringLiteral(" steps")));
  return map;
}

// The key is the full path to this call, such as "1/0" for the first call of turn 1. A call with a
// subagent reports no output even if the record has one.
QVariantMap callMap(const Record::ToolCall& call, const QString& key) {
  const bool hasSubagent = call.subagent.has_value();
  const auto outcome = sessions::ToolCallSummary::outcome(call);
  QVariantMap map{{QStringLiteral("key"), key},
                  {QStringLiteral("name"), call.name},
                  {QStringLiteral("path"), call.path.value_or(QString())},
                  {QStringLiteral("outcome"), outcome.value_or(QString())},
                  {QStringLiteral("outcomeDanger"), call.status == u"error"},
                  {QStringLiteral("hasInput"), call.input.has_value()},
                  {QStringLiteral("input"), call.input.value_or(QString())},
                  {QStringLiteral("hasOutput"), call.output.has_value() && !hasSubagent},
                  {QStringLiteral("hasSubagent"), hasSubagent}};
  // These three entries exist only when hasOutput is true, so a reader has to check that flag
  // first.
  if (call.output && !hasSubagent) {
    map.insert(QStringLiteral("output"), *call.output);
    map.insert(QStringLiteral("outputLabel"), outputLabel(*call.output));
    map.insert(QStringLiteral("outputOpen"), outputOpensByDefault(*call.output));
  }
  if (hasSubagent) map.insert(QStringLiteral("subagent"), subagentMap(*call.subagent));
  return map;
}

// The time stays empty when the turn has no timestamp or it does not parse; otherwise it is shown
// in local time and the system's short format.
QVariantMap turnMap(const Record::Turn& turn, const std::map<std::int64_t, QString>& badges, const QString& key) {
  QString time;
  if (turn.at) {
    if (const auto at = dates::ISODate::parse(*turn.at))
      time = QLocale::system().toString(at->toLocalTime().time(), QLocale::ShortFormat);
  }
  const auto badge = badges.find(turn.id);
  QVariantMap map{{QStringLiteral("key"), key},
                  {QStringLiteral("kind"), static_cast<int>(turnKind(turn.role))},
                  {QStringLiteral("text"), turn.text},
                  {QStringLiteral("time"), time},
                  {QStringLiteral("badge"), badge == badges.end() ? QString() : badge->second}};
  // A single call with detail turns all calls of the turn into blocks; without one they are folded
  // into chips. So bash with output plus a bare read gives two blocks and no chips, while two bare
  // reads give one chip, "read ×2".
  const bool detailed =
      std::any_of(turn.calls.begin(), turn.calls.end(), [](const Record::ToolCall& call) { return call.hasDetail(); });
  QVariantList calls;
  if (detailed) {
    // The second part of the key is the position in turn.calls, which subagentAt uses as an index.
    for (std::size_t i = 0; i < turn.calls.size(); ++i) calls.append(callMap(turn.calls[i], key + u'/' + QString::number(i)));
  }
  map.insert(QStringLiteral("calls"), calls);
  const ToolChips chips = detailed ? ToolChips{} : toolChips(turn.toolCalls());
  map.insert(QStringLiteral("chips"), chips.chips);
  map.insert(QStringLiteral("chipsMore"), chips.more);
  return map;
}

}  // namespace

TranscriptModel::TranscriptModel(QObject* parent) : QAbstractListModel(parent) {}

// setRecord has to run first, because it clears the note and body that are filled in below.
void TranscriptModel::setShow(const sessions::SessionShow& show) {
  setRecord(show.displayRecord());
  redactionNote_ = show.redacted != 0
                       ? QStringLiteral("Redacted on this computer before upload \u2014 ") + QString::number(show.redacted) +
                             QStringLiteral(" secret(s) removed.")
                       : QStringLiteral("Redacted on this computer before upload \u2014 nothing needed removing.");
  // The raw body is only a fallback for when there is no record. The flag keeps hasBody() true for
  // a body that is present but empty.
  bodyPresent_ = !record_ && show.body.has_value();
  body_ = bodyPresent_ ? cutToCharacters(*show.body, kBodyCharacterLimit) : QString();
  emit changed();
}

// Open states are dropped with the old record: their keys are positions, so "0/0" would otherwise
// open an unrelated call in the new one. Passing nullopt leaves an empty model, which is how
// clear() works.
void TranscriptModel::setRecord(std::optional<sessions::SessionRecord> record, ModelBadges badges) {
  beginResetModel();
  record_ = std::move(record);
  open_.clear();
  // With badges hidden the map is empty, so turnMap finds no entry and gives each row an empty
  // badge.
  badges_ = record_ && badges == ModelBadges::Shown ? Record::modelBadges(record_->turns, record_->mainModel())
                                                    : std::map<std::int64_t, QString>{};
  const auto subagents = record_ ? record_->subagents() : std::vector<Record::Subagent>{};
  subagentSummary_ = subagents.empty() ? QString() : this_computer::subagentSummary(subagents);
  body_.clear();
  bodyPresent_ = false;
  redactionNote_.clear();
  endResetModel();
  emit changed();
}

void TranscriptModel::clear() { setRecord(std::nullopt); }

// Takes the key two numbers at a time, turn then call, going one subagent deeper with each pair:
// "0/0/1/0" is call 0 of turn 0, then call 0 of turn 1 inside that subagent. The keys are written
// with turn.id but read here as an index, so ids must equal positions within their own list. The
// returned pointer is into record_ and lasts until the next setRecord.
const Record::Subagent* TranscriptModel::subagentAt(const QString& callKey) const {
  if (!record_) return nullptr;
  const QStringList parts = callKey.split(u'/');
  // An empty key splits into one empty part, so it is rejected here along with other keys that
  // lack a call number.
  if (parts.size() < 2 || parts.size() % 2 != 0) return nullptr;
  const std::vector<Record::Turn>* turns = &record_->turns;
  const Record::Subagent* subagent = nullptr;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    bool turnOk = false;
    bool callOk = false;
    const qsizetype turn = parts[i].toLongLong(&turnOk);
    const qsizetype call = parts[i + 1].toLongLong(&callOk);
    if (!turnOk || !callOk || turn < 0 || call < 0 || turn >= static_cast<qsizetype>(turns->size())) return nullptr;
    const auto& calls = (*turns)[static_cast<std::size_t>(turn)].calls;
    if (call >= static_cast<qsizetype>(calls.size()) || !calls[static_cast<std::size_t>(call)].subagent) return nullptr;
    subagent = &*calls[static_cast<std::size_t>(call)].subagent;
    turns = &subagent->turns;
  }
  return subagent;
}

// Badges are worked out against the subagent's own first model, not the session's main one. Each
// key uses step.id rather than the place in this filtered list, because subagentAt looks the
// number up in the subagent's full turns.
QVariantList TranscriptModel::steps(const QString& callKey) const {
  const Record::Subagent* subagent = subagentAt(callKey);
  if (!subagent) return {};
  const std::vector<Record::Turn> steps = subagent->steps();
  const std::optional<QString> first = subagent->models.empty() ? std::nullopt : std::optional(subagent->models.front());
  const auto badges = Record::modelBadges(steps, first);
  QVariantList list;
  for (const auto& step : steps) list.append(turnMap(step, badges, callKey + u'/' + QString::number(step.id)));
  return list;
}

// A stored false wins over a true fallback, so a section the user closed stays closed. The section
// prefix keeps "output:0/0" and "steps:0/0" apart.
bool TranscriptModel::isOpen(const QString& section, const QString& key, bool fallback) const {
  return open_.value(section + u':' + key, fallback);
}

// Emits no signal, so a view that needs the new state has to ask isOpen again.
void TranscriptModel::setOpen(const QString& section, const QString& key, bool open) {
  open_.insert(section + u':' + key, open);
}

// The list is flat: a valid parent has no rows under it.
int TranscriptModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !record_ ? 0 : static_cast<int>(record_->turns.size());
}

// Stale or foreign indexes and unknown roles give an empty QVariant. The map is built anew on each
// call.
QVariant TranscriptModel::data(const QModelIndex& index, int role) const {
  if (role != TurnRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || !record_) return {};
  const auto& turn = record_->turns[static_cast<std::size_t>(index.row())];
  return turnMap(turn, badges_, QString::number(turn.id));
}

QHash<int, QByteArray> TranscriptModel::roleNames() const { return {{TurnRole, "turn"}}; }

}  // namespace velmora::kit::this_computer

/*
 * Turns the state of a runner model into strings, lists and an index that QML can bind to. Two
 * free functions build the agent rows and the model menu from plain arguments; the card's getters
 * call them again on each read, so the card stores no derived rows. Five signals of the runner
 * model are relayed as one `changed`, which makes bindings read again. Typed custom text stays in
 * the card, under its own signal, until it is handed to the runner model.
 */
#include "kit/settings/runner_card.hpp"

#include <QDir>
#include <QVariantMap>

#include "kit/cli/allow_status.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/text/trim.hpp"

namespace velmora::kit::settings {

// A status found in the report wins over `error`; the error shows only without a report or when
// the report does not name this agent.
AgentRow agentRow(runner::RunnerAgent agent, const std::optional<runner::AgentsReport>& report,
                  const std::optional<QString>& error, const QString& home) {
  AgentRow row{runner::runnerAgentTitle(agent)};
  const auto status = report ? report->status(agent) : std::nullopt;
  if (!status) {
    row.summary = error.value_or(QStringLiteral("Checking\u2026"));
    return row;
  }
  row.summary = status->summary();
  row.loggedIn = status->loggedIn;
  if (status->path) {
    row.location = cli::SyncedProject::rootOnly(*status->path).displayPath(home);
    if (status->version) row.location += QStringLiteral(" \u00b7 ") + *status->version;
  }
  return row;
}

std::vector<ModelMenuItem> runnerModelMenu(runner::RunnerAgent agent, const QString& model) {
  std::vector<ModelMenuItem> items;
  const QStringList models = runner::runnerAgentModels(agent);
  for (const QString& id : models) items.push_back({id, id});
  // The value stays the bare model even when the text gains a suffix: `my-model` gives the text
  // `my-model (custom)` and the value `my-model`, which `modelIndex` matches.
  if (!models.contains(model)) {
    items.push_back({model.isEmpty() ? QStringLiteral("CLI default") : model + QStringLiteral(" (custom)"), model});
  }
  return items;
}

RunnerCard::RunnerCard(QObject* parent) : QObject(parent) {}

runner::RunnerModel* RunnerCard::runner() const { return runner_.data(); }

void RunnerCard::setRunner(runner::RunnerModel* model) {
  if (model == runner_) return;
  // Without this the former model would still trigger `changed` here.
  if (runner_) disconnect(runner_, nullptr, this, nullptr);
  runner_ = model;
  if (runner_) {
    for (auto signal : {&runner::RunnerModel::enabledChanged, &runner::RunnerModel::agentChanged,
                        &runner::RunnerModel::modelChanged, &runner::RunnerModel::agentsChanged,
                        &runner::RunnerModel::routeChanged}) {
      connect(runner_, signal, this, &RunnerCard::changed);
    }
  }
  emit changed();
}

QVariantList RunnerCard::agentRowList() const {
  QVariantList rows;
  if (!runner_) return rows;
  for (const runner::RunnerAgent agent : runner::allRunnerAgents) {
    const AgentRow row = agentRow(agent, runner_->agents(), runner_->agentsError(), QDir::homePath());
    rows.append(QVariantMap{{QStringLiteral("title"), row.title},
                            {QStringLiteral("summary"), row.summary},
                            {QStringLiteral("loggedIn"), row.loggedIn},
                            {QStringLiteral("location"), row.location}});
  }
  return rows;
}

QVariantList RunnerCard::modelItemList() const {
  QVariantList items;
  if (!runner_) return items;
  for (const ModelMenuItem& item : runnerModelMenu(runner_->agent(), runner_->model())) {
    items.append(QVariantMap{{QStringLiteral("text"), item.text}, {QStringLiteral("value"), item.value}});
  }
  return items;
}

// The menu holds the stored model either as a listed id or as the added last item, so -1 comes
// only without a runner.
int RunnerCard::modelIndex() const {
  if (!runner_) return -1;
  const auto items = runnerModelMenu(runner_->agent(), runner_->model());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].value == runner_->model()) return static_cast<int>(i);
  }
  return -1;
}

QString RunnerCard::routeLine() const {
  if (!runner_ || !runner_->server()) return {};
  const auto& server = *runner_->server();
  return QStringLiteral("Main jobs route to this device: ") + server.agent + QStringLiteral(" \u00b7 ") +
         (server.model.isEmpty() ? QStringLiteral("default model") : server.model);
}

void RunnerCard::setCustomModel(const QString& text) {
  if (text == customModel_) return;
  customModel_ = text;
  emit customModelChanged();
}

bool RunnerCard::canUseCustomModel() const { return !text::trimmedHorizontally(customModel_).isEmpty(); }

void RunnerCard::useCustomModel() {
  // `trimmed` also takes off line breaks: ` opus-x ` is stored as `opus-x`, while a lone line
  // break ends at the next check with the field untouched.
  const QString model = customModel_.trimmed();
  if (model.isEmpty() || !runner_) return;
  runner_->setModel(model);
  setCustomModel(QString());
}

}  // namespace velmora::kit::settings

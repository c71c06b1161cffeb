/*
 * Loads a workspace's usage and then its limits, and turns them into values a QML page can bind
 * to. reload() cancels the run before it and starts load() with a new token; load() stores the
 * answers or the error and calls present(), which rebuilds the lists and signals the change. After
 * each wait load() checks that the model still exists and that its run was not cancelled.
 */
#include "kit/usage/usage_model.hpp"

#include <QLocale>
#include <QVariantMap>

#include "kit/api/failure.hpp"
#include "kit/text/sentence.hpp"

namespace velmora::kit::usage {

namespace {

QVariantList usageTickList(const std::vector<std::int64_t>& ticks) {
  QVariantList list;
  for (const std::int64_t tick : ticks) list.append(static_cast<qlonglong>(tick));
  return list;
}

// A cancelled request, however it surfaced: ours, or the network's own words for it.
bool usageRunStopped(const api::Failure& failure, const async::CancelToken& cancel) {
  if (cancel.isCancelled() || std::holds_alternative<api::Cancelled>(failure)) return true;
  const auto* error = std::get_if<api::APIError>(&failure);
  // Only a transport failure is judged by its words; an error of another kind that happens to end
  // in "cancelled" is still shown.
  if (error == nullptr || error->kind() != api::APIError::Kind::Transport) return false;
  const QString& words = error->errorDescription();
  return words.endsWith(u"cancelled") || words.endsWith(u"cancelled.");  // the network's words end as a sentence
}

}  // namespace

UsageModel::UsageModel(QObject* parent) : QObject(parent) {}

UsageModel::UsageModel(accounts::WorkspaceModel& workspace, QObject* parent) : QObject(parent), workspace_(&workspace) {}

UsageModel::~UsageModel() {
  // Ending the lifetime makes a load that resumes later find `alive` false and return before it
  // touches a member.
  if (run_) run_->cancel();
  lifetime_.end();
}

void UsageModel::setWorkspace(accounts::WorkspaceModel* workspace) {
  // The first workspace stays for as long as it exists; null or another one is ignored. Setting it
  // loads nothing: that takes start() or reload().
  if (workspace_ || !workspace) return;
  workspace_ = workspace;
  emit workspaceChanged();
}

void UsageModel::setDays(int days) {
  if (days == days_) return;
  days_ = days;
  emit daysChanged();
  // Before the start a range is only noted, and the first load then asks for it.
  if (started_) reload();
}

void UsageModel::start() {
  if (started_ || !workspace_) return;
  started_ = true;
  reload();
}

void UsageModel::reload() {
  if (!workspace_) return;
  // A reload counts as the start, so a start() after it does not load twice.
  started_ = true;
  if (run_) run_->cancel();
  run_ = lifetime_.token().child();
  // The task is not kept: a QCoro task starts at once and runs on after its handle is gone.
  load(*run_);
}

QCoro::Task<> UsageModel::load(async::CancelToken cancel) {
  const async::Alive alive = lifetime_.alive();
  // loading_ is true from construction, so the first load signals nothing here.
  if (!loading_) {
    loading_ = true;
    emit changed();
  }
  // Copied so that the request does not read the model, which may be gone by then.
  const std::int64_t days = days_;
  auto asking = workspace_->call<api::Usage>([days, cancel](api::APIClient client) { return client.usage(days, cancel); });
  auto answer = co_await std::move(asking);
  if (!alive) co_return;
  if (!answer) {
    // loading_ stays set: when a newer run took over, clearing it here would end that run's
    // loading state early.
    if (usageRunStopped(answer.error(), cancel)) co_return;
    if (const auto* error = std::get_if<api::APIError>(&answer.error())) {
      error_ = *error;
      // Numbers the account may not read are dropped; after other errors the last ones stay. The
      // limits are kept in both cases.
      if (error->kind() == api::APIError::Kind::Forbidden) usage_.reset();
    } else {
      error_ = api::APIError::transport(api::description(answer.error()));
    }
    loading_ = false;
    present();
    co_return;
  }
  if (cancel.isCancelled()) co_return;
  usage_ = std::move(*answer);
  // Shows the numbers before the limits arrive. loading_ and an earlier error stay until the
  // second answer is in.
  present();

  auto budgets = workspace_->call<api::BudgetSettings>([cancel](api::APIClient client) { return client.budgets(cancel); });
  auto limits = co_await std::move(budgets);
  if (!alive || cancel.isCancelled() || !workspace_) co_return;
  // A failed budget call is silent: the limits card goes until a later load brings it back.
  limits_ = limits ? std::optional(std::move(*limits)) : std::nullopt;
  error_.reset();
  // An answer that names no workspace says nothing of it: the id known keeps.
  if (usage_->workspaceId) workspace_->setWorkspaceId(*usage_->workspaceId);
  loading_ = false;
  present();
}

void UsageModel::present() {
  const QLocale locale;
  tiles_.clear();
  limitRows_.clear();
  bars_.clear();
  dayTicks_.clear();
  budget_.reset();
  chart_ = {};
  if (usage_) {
    for (const auto& tile : usageTiles(*usage_, locale)) {
      tiles_.append(QVariantMap{{QStringLiteral("title"), tile.title}, {QStringLiteral("value"), tile.value}});
    }
    budget_ = budgetCard(*usage_, locale);
    chart_ = usageChart(*usage_);
    bars_.reserve(static_cast<qsizetype>(chart_.bars.size()));
    for (const auto& bar : chart_.bars) {
      bars_.append(QVariantMap{{QStringLiteral("day"), bar.day},
                               {QStringLiteral("slot"), bar.slot},
                               {QStringLiteral("requests"), static_cast<qlonglong>(bar.requests)},
                               {QStringLiteral("prompt"), static_cast<qlonglong>(bar.prompt)},
                               {QStringLiteral("completion"), static_cast<qlonglong>(bar.completion)}});
    }
    for (const QDate& day : chart_.dayTicks) {
      // A slot is the distance in days from the chart's first day: with March 1 first, March 8 is
      // slot 7.
      dayTicks_.append(QVariantMap{{QStringLiteral("slot"), chart_.first.daysTo(day)},
                                   {QStringLiteral("label"), locale.toString(day, QStringLiteral("MMM d"))}});
    }
  }
  if (limits_) {
    for (const auto& row : limitRows(*limits_, locale)) {
      limitRows_.append(QVariantMap{
          {QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}, {QStringLiteral("tag"), row.tag}});
    }
  }
  // Sent once, after everything is rebuilt, so that bindings never read a half-filled state.
  emit changed();
}

QString UsageModel::content() const {
  // The order of these tests matters. A retry without numbers shows "loading" although the old
  // error is still set, while a reload over existing numbers keeps them on the page.
  if (loading_ && !usage_) return QStringLiteral("loading");
  if (error_ && error_->kind() == api::APIError::Kind::Forbidden) return QStringLiteral("forbidden");
  if (error_ && !usage_) return QStringLiteral("failed");
  if (usage_) return QStringLiteral("numbers");
  return QStringLiteral("loading");
}

QString UsageModel::errorMessage() const {
  if (!error_) return {};
  if (error_->kind() == api::APIError::Kind::Forbidden) {
    return text::asSentence(error_->errorDescription()) +
           QStringLiteral(" Ask a workspace owner, or sign in with a full-access account (scoped tokens are never admin).");
  }
  return error_->errorDescription();
}

QString UsageModel::subtitle() const {
  if (!usage_ || !usage_->workspaceId) return {};
  return QStringLiteral("Workspace ") + *usage_->workspaceId;
}

QString UsageModel::refreshWarning() const {
  if (!error_) return {};
  // One full stop between the two sentences, whether or not the error brought its own.
  return QStringLiteral("Could not refresh: ") + text::asSentence(error_->errorDescription()) +
         QStringLiteral(" Showing the last numbers loaded.");
}

QVariantList UsageModel::requestTicks() const { return usageTickList(chart_.requestTicks); }
QVariantList UsageModel::tokenTicks() const { return usageTickList(chart_.tokenTicks); }

}  // namespace velmora::kit::usage

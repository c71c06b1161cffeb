#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "kit/accounts/workspace_model.hpp"
#include "kit/api/records/budget_settings.hpp"
#include "kit/api/records/usage.hpp"
#include "kit/async/cancel_token.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/usage/usage_page.hpp"

// The Usage page's state, owned by the page: the daily counters of a range of days and the
// workspace's limits, loaded one after the other. A new range or a reload cancels the load
// under way, whose answers then change nothing.
namespace velmora::kit::usage {

class UsageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::accounts::WorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
  Q_PROPERTY(int days READ days WRITE setDays NOTIFY daysChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString content READ content NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString refreshWarning READ refreshWarning NOTIFY changed)
  Q_PROPERTY(QVariantList tiles READ tileList NOTIFY changed)
  Q_PROPERTY(bool hasBudget READ hasBudget NOTIFY changed)
  Q_PROPERTY(bool overBudget READ overBudget NOTIFY changed)
  Q_PROPERTY(double budgetFraction READ budgetFraction NOTIFY changed)
  Q_PROPERTY(QString budgetLine READ budgetLine NOTIFY changed)
  Q_PROPERTY(bool hasLimits READ hasLimits NOTIFY changed)
  Q_PROPERTY(bool compilingPaused READ compilingPaused NOTIFY changed)
  Q_PROPERTY(QVariantList limitRows READ limitRowList NOTIFY changed)
  Q_PROPERTY(int chartSlots READ chartSlots NOTIFY changed)
  Q_PROPERTY(bool hasRequests READ hasRequests NOTIFY changed)
  Q_PROPERTY(bool hasTokens READ hasTokens NOTIFY changed)
  Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
  Q_PROPERTY(QVariantList requestTicks READ requestTicks NOTIFY changed)
  Q_PROPERTY(QVariantList tokenTicks READ tokenTicks NOTIFY changed)
  Q_PROPERTY(QVariantList dayTicks READ dayTicks NOTIFY changed)

 public:
  explicit UsageModel(QObject* parent = nullptr);
  explicit UsageModel(accounts::WorkspaceModel& workspace, QObject* parent = nullptr);
  ~UsageModel() override;

  accounts::WorkspaceModel* workspace() const { return workspace_; }
  void setWorkspace(accounts::WorkspaceModel* workspace);
  int days() const { return days_; }
  // 7, 14 or 31; another range cancels the load under way and starts one for it.
  void setDays(int days);
  bool loading() const { return loading_; }
  const std::optional<api::Usage>& usage() const { return usage_; }
  const std::optional<api::BudgetSettings>& limits() const { return limits_; }
  const std::optional<api::APIError>& error() const { return error_; }

  // "loading", "forbidden", "failed" or "numbers".
  QString content() const;
  QString errorMessage() const;
  QString subtitle() const;
  QString refreshWarning() const;

  // The first load; later calls do nothing.
  Q_INVOKABLE void start();
  // Loads again; the load under way is cancelled.
  Q_INVOKABLE void reload();

 signals:
  void workspaceChanged();
  void daysChanged();
  void changed();

 private:
  QVariantList tileList() const { return tiles_; }
  bool hasBudget() const { return budget_.has_value(); }
  bool overBudget() const { return budget_ && budget_->over; }
  double budgetFraction() const { return budget_ && budget_->fraction ? *budget_->fraction : -1.0; }
  QString budgetLine() const { return budget_ ? budget_->line : QString(); }
  bool hasLimits() const { return limits_.has_value(); }
  bool compilingPaused() const { return limits_ && limits_->compilerPaused(); }
  QVariantList limitRowList() const { return limitRows_; }
  int chartSlots() const { return static_cast<int>(chart_.span); }
  bool hasRequests() const { return chart_.anyRequests; }
  bool hasTokens() const { return chart_.anyTokens; }
  QVariantList bars() const { return bars_; }
  QVariantList requestTicks() const;
  QVariantList tokenTicks() const;
  QVariantList dayTicks() const { return dayTicks_; }

  QCoro::Task<> load(async::CancelToken cancel);
  // Made again when an answer changes, not on every read.
  void present();

  QPointer<accounts::WorkspaceModel> workspace_;
  int days_ = 14;
  bool started_ = false;
  bool loading_ = true;
  std::optional<api::Usage> usage_;
  std::optional<api::BudgetSettings> limits_;
  std::optional<api::APIError> error_;
  std::optional<async::CancelToken> run_;
  std::optional<BudgetCard> budget_;
  QVariantList tiles_;
  QVariantList limitRows_;
  UsageChart chart_;
  QVariantList bars_;
  QVariantList dayTicks_;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::usage

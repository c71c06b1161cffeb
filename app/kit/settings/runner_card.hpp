#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

#include "kit/runner/agents_report.hpp"
#include "kit/runner/runner_agent.hpp"

namespace velmora::kit::runner {
class RunnerModel;
}

// What the Settings page's job-runner card shows of the runner model: each agent's status,
// the model menu (with the stored model kept visible when the menu lacks it), the route the
// service records, and the custom model field.
namespace velmora::kit::settings {

// One agent's status lines: the summary, and its path (home as "~") with the version.
struct AgentRow {
  QString title;
  QString summary;  // the status, the last check's error, or "Checking…"
  bool loggedIn = false;
  QString location;  // empty without a path
  bool operator==(const AgentRow&) const = default;
};
AgentRow agentRow(runner::RunnerAgent agent, const std::optional<runner::AgentsReport>& report,
                  const std::optional<QString>& error, const QString& home);

// The model menu: the agent's models, then the stored model when the menu lacks it.
struct ModelMenuItem {
  QString text;
  QString value;
  bool operator==(const ModelMenuItem&) const = default;
};
std::vector<ModelMenuItem> runnerModelMenu(runner::RunnerAgent agent, const QString& model);

class RunnerCard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("kit/runner/runner_model.hpp")
  Q_PROPERTY(velmora::kit::runner::RunnerModel* runner READ runner WRITE setRunner NOTIFY changed)
  Q_PROPERTY(QVariantList agentRows READ agentRowList NOTIFY changed)
  Q_PROPERTY(QVariantList modelItems READ modelItemList NOTIFY changed)
  Q_PROPERTY(int modelIndex READ modelIndex NOTIFY changed)
  Q_PROPERTY(QString routeLine READ routeLine NOTIFY changed)
  Q_PROPERTY(QString customModel READ customModel WRITE setCustomModel NOTIFY customModelChanged)
  Q_PROPERTY(bool canUseCustomModel READ canUseCustomModel NOTIFY customModelChanged)

 public:
  explicit RunnerCard(QObject* parent = nullptr);

  runner::RunnerModel* runner() const;
  void setRunner(runner::RunnerModel* runner);
  QVariantList agentRowList() const;
  QVariantList modelItemList() const;
  int modelIndex() const;
  // "Main jobs route to this device: …" while the service records this machine; else empty.
  QString routeLine() const;
  const QString& customModel() const { return customModel_; }
  void setCustomModel(const QString& text);
  // Blank only after spaces and tabs are taken off: line breaks still count.
  bool canUseCustomModel() const;
  // The field's text without white space or line breaks at its ends becomes the model.
  Q_INVOKABLE void useCustomModel();

 signals:
  void changed();
  void customModelChanged();

 private:
  QPointer<runner::RunnerModel> runner_;
  QString customModel_;
};

}  // namespace velmora::kit::settings

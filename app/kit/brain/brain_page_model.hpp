#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "kit/api/api_road.hpp"
#include "kit/async/lifetime.hpp"

namespace velmora::kit::brain {

// What the Brain page reads of the workspace model.
struct BrainPageAccount {
  std::function<bool()> signedIn;
  std::function<QString()> activeId;  // "" when none
  std::function<std::optional<QString>()> authProblem;
  api::ApiRoad<void> call;
};

// The Brain page's phase: a sign-in check before the web view is shown, the signed-out
// panel, or the failure placeholder. A check superseded by a newer one (a retry, a sign-in,
// a switch of workspace) is stopped and its result dropped.
class BrainPageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app for each Brain page")
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(int attempt READ attempt NOTIFY changed)

 public:
  enum class Phase { Checking, Ready, SignedOut, Failed };
  Q_ENUM(Phase)

  explicit BrainPageModel(BrainPageAccount account, QObject* parent = nullptr);
  ~BrainPageModel() override;

  Phase phase() const { return phase_; }
  const QString& message() const { return message_; }
  int attempt() const { return attempt_; }
  // attempt|active workspace id|signed in: a new value runs the check again.
  QString checkKey() const;

  // The page appeared: check.
  Q_INVOKABLE void start();
  // The account changed: check again when the key did.
  Q_INVOKABLE void followAccount();
  // The failure placeholder's retry.
  Q_INVOKABLE void retry();
  // The web view could not load the page (a cancelled load is not reported): `domain` and
  // `code` as the web engine reports them. The page shows a sentence of ours, never the
  // engine's own text (a template with markup in it).
  Q_INVOKABLE void loadFailed(int domain, int code);

  QCoro::Task<> check();

 signals:
  void changed();

 private:
  void show(Phase phase, QString message = {});

  BrainPageAccount account_;
  Phase phase_ = Phase::Checking;
  QString message_;
  int attempt_ = 0;
  std::optional<QString> lastKey_;
  int generation_ = 0;
  async::CancelToken running_;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::brain

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "kit/api/api_road.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/ask/ask_content.hpp"
#include "kit/ask/project_list.hpp"
#include "kit/async/lifetime.hpp"

namespace velmora::kit::api {
struct Answer;
}
namespace velmora::kit::bar {
class Router;
}
namespace velmora::kit::platform {
class UrlOpener;
}

namespace velmora::kit::ask {

struct AskPageOptions {
  double maxWaitSeconds = 300;              // how long a question handed to the user's runner is waited for
  std::optional<double> pollIntervalSeconds;  // none: the client's own rule
};

// The Ask page's state: one question at a time to the active workspace's brain, the cited
// answer, and where a click on a source goes. Lives as long as the page; a question still
// running when the page goes ends without touching anything.
class AskPageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app for each Ask page")
  Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
  Q_PROPERTY(QString project READ project WRITE setProject NOTIFY projectChanged)
  Q_PROPERTY(bool canAsk READ canAsk NOTIFY stateChanged)
  Q_PROPERTY(bool asking READ asking NOTIFY stateChanged)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY stateChanged)
  Q_PROPERTY(bool showsAnswer READ showsAnswer NOTIFY stateChanged)
  Q_PROPERTY(int contentKind READ contentKind NOTIFY stateChanged)
  Q_PROPERTY(QString contentTitle READ contentTitle NOTIFY stateChanged)
  Q_PROPERTY(QString contentMessage READ contentMessage NOTIFY stateChanged)
  Q_PROPERTY(QString contentSymbol READ contentSymbol NOTIFY stateChanged)
  Q_PROPERTY(bool contentRetry READ contentRetry NOTIFY stateChanged)
  Q_PROPERTY(QString asked READ asked NOTIFY stateChanged)
  Q_PROPERTY(QString answerText READ answerText NOTIFY stateChanged)
  Q_PROPERTY(QVariantList citations READ citationList NOTIFY stateChanged)
  Q_PROPERTY(velmora::kit::ask::ProjectList* projects READ projects CONSTANT)

 public:
  using AnswerRoad = api::ApiRoad<api::Answer>;

  // `router`, `opener` outlive the model; `server` gives the active server's address, read
  // at each click, to tell the service's own addresses from others.
  AskPageModel(AnswerRoad ask, ProjectList::Road projects, bar::Router& router, platform::UrlOpener& opener,
               std::function<QUrl()> server, AskPageOptions options = {}, QObject* parent = nullptr);
  ~AskPageModel() override;

  const QString& question() const { return question_; }
  void setQuestion(const QString& question);
  const QString& project() const { return project_; }
  void setProject(const QString& project);
  bool asking() const { return asking_; }
  bool waitingForRunner() const { return waitingForRunner_; }
  const std::optional<QString>& error() const { return error_; }
  // Spaces and tabs only: a field of line breaks still enables the button (and asks nothing).
  bool canAsk() const;
  QString buttonLabel() const;
  bool showsAnswer() const;
  int contentKind() const;
  QString contentTitle() const;
  QString contentMessage() const;
  QString contentSymbol() const;
  bool contentRetry() const;
  QString asked() const { return asked_.value_or(QString()); }
  QString answerText() const;
  const std::vector<api::Citation>& citations() const { return citations_; }
  QVariantList citationList() const;
  ProjectList* projects() { return &projects_; }

  // Submits the field's text, trimmed; nothing when it is empty or a question is running.
  Q_INVOKABLE void ask() { askTask(); }
  QCoro::Task<> askTask();
  // Opens the cited wiki page or address; nothing for one that cannot be opened.
  Q_INVOKABLE void openCitation(int index);
  // An in-app page link of the answer: the Wiki page with that page.
  Q_INVOKABLE void openPage(const QString& slug);

 signals:
  void questionChanged();
  void projectChanged();
  void stateChanged();

 private:
  AskContent content() const;

  AnswerRoad askRoad_;
  bar::Router& router_;
  platform::UrlOpener& opener_;
  std::function<QUrl()> server_;
  AskPageOptions options_;
  ProjectList projects_;
  QString question_;
  QString project_;
  std::optional<QString> asked_;
  std::optional<QString> answer_;
  std::vector<api::Citation> citations_;
  bool asking_ = false;
  bool waitingForRunner_ = false;
  std::optional<QString> error_;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::ask

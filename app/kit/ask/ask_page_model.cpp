/*
 * Runs one question at a time and turns its outcome into the state the Ask page binds to. askTask
 * marks the model as asking, hands an operation to the ask road and, after the wait, stores either
 * the answer with its citations or an error text. The getters derive what is shown from those
 * fields through askContent, so a change to them has to be followed by stateChanged. A click on a
 * source goes through citationRoute and ends at the router or the URL opener.
 */
#include "kit/ask/ask_page_model.hpp"

#include <QPointer>

#include "kit/api/records/answer.hpp"
#include "kit/ask/citation_route.hpp"
#include "kit/navigation/router.hpp"
#include "kit/platform/url_opener.hpp"
#include "kit/text/trim.hpp"

namespace velmora::kit::ask {

AskPageModel::AskPageModel(AnswerRoad ask, ProjectList::Road projects, window::Router& router,
                           platform::UrlOpener& opener, std::function<QUrl()> server, AskPageOptions options,
                           QObject* parent)
    : QObject(parent),
      askRoad_(std::move(ask)),
      router_(router),
      opener_(opener),
      server_(std::move(server)),
      options_(options),
      projects_(std::move(projects)) {}

// An askTask still suspended sees the ended lifetime when it resumes and leaves before it reads a
// member.
AskPageModel::~AskPageModel() { lifetime_.end(); }

void AskPageModel::setQuestion(const QString& question) {
  if (question == question_) return;
  question_ = question;
  emit questionChanged();
  // canAsk depends on the text and notifies through stateChanged, so the button would not follow
  // typing without this.
  emit stateChanged();
}

void AskPageModel::setProject(const QString& project) {
  if (project == project_) return;
  project_ = project;
  emit projectChanged();
  // The empty invitation names the project, so its message changes too.
  emit stateChanged();
}

bool AskPageModel::canAsk() const { return !asking_ && !text::trimmedHorizontally(question_).isEmpty(); }

AskContent AskPageModel::content() const {
  return askContent(asking_, waitingForRunner_, error_.has_value(), error_.value_or(QString()), answer_.has_value(),
                    project_);
}

QString AskPageModel::buttonLabel() const { return asking_ ? QStringLiteral("Asking\u2026") : QStringLiteral("Ask"); }

bool AskPageModel::showsAnswer() const {
  return content().showsAnswer;
}
int AskPageModel::contentKind() const {
  return static_cast<int>(content().kind);
}
QString AskPageModel::contentTitle() const {
  return content().title;
}
QString AskPageModel::contentMessage() const {
  return content().message;
}
QString AskPageModel::contentSymbol() const {
  return content().symbol;
}
bool AskPageModel::contentRetry() const {
  return content().retry;
}

QString AskPageModel::answerText() const { return answer_.value_or(QString()); }

QVariantList AskPageModel::citationList() const {
  QVariantList rows;
  const QUrl server = server_ ? server_() : QUrl();
  for (std::size_t i = 0; i < citations_.size(); ++i) {
    const api::Citation& citation = citations_[i];
    rows.append(QVariantMap{
        {QStringLiteral("index"), static_cast<int>(i) + 1},
        {QStringLiteral("title"), citation.title},
        {QStringLiteral("quote"), citation.quote.value_or(QString())},
        {QStringLiteral("enabled"), citationRoute(citation.url, server).kind != CitationRoute::Kind::Disabled},
    });
  }
  return rows;
}

QCoro::Task<> AskPageModel::askTask() {
  const QString question = question_.trimmed();  // spaces, tabs and line breaks
  if (question.isEmpty() || asking_ || !askRoad_) co_return;
  const async::Alive alive = lifetime_.alive();
  asking_ = true;
  waitingForRunner_ = false;
  // Only the error is cleared: the previous answer, its citations and asked_ stay until a new
  // answer replaces them.
  error_.reset();
  emit stateChanged();

  const std::optional<QString> project = project_.isEmpty() ? std::nullopt : std::optional(project_);
  // The client calls this on the main thread; the page may be gone by then.
  QPointer<AskPageModel> self(this);
  std::function<void()> onWait = [self] {
    // The first call switches the title; later calls for the same question emit nothing.
    if (!self || self->waitingForRunner_) return;
    self->waitingForRunner_ = true;
    emit self->stateChanged();
  };
  const double maxWait = options_.maxWaitSeconds;
  const std::optional<double> interval = options_.pollIntervalSeconds;
  // Nothing cancels a question: one still running when the page goes runs to its end.
  api::ApiOperation<api::Answer> operation = [question, project, onWait, maxWait, interval](api::APIClient client) {
    return client.ask(question, project, onWait, maxWait, interval);
  };
  auto asking = askRoad_(std::move(operation));
  auto answer = co_await std::move(asking);
  // The model may have been destroyed during the wait, so no member may be touched above this
  // test.
  if (!alive) co_return;

  if (answer) {
    answer_ = answer->answer;
    citations_ = answer->citations;
    // Set only with an answer, so that asked_ names the question the stored answer belongs to,
    // even after a later question fails.
    asked_ = question;
  } else {
    error_ = api::description(answer.error());
  }
  asking_ = false;
  waitingForRunner_ = false;
  emit stateChanged();
}

void AskPageModel::openCitation(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= citations_.size()) return;
  const CitationRoute route = citationRoute(citations_[static_cast<std::size_t>(index)].url, server_ ? server_() : QUrl());
  switch (route.kind) {
    case CitationRoute::Kind::Wiki: openPage(route.slug); break;
    case CitationRoute::Kind::Browser: opener_.openUrl(route.url); break;
    case CitationRoute::Kind::Disabled: break;
  }
}

void AskPageModel::openPage(const QString& slug) {
  if (slug.isEmpty()) return;
  // The slug goes first, so that whatever reacts to the new destination already finds the page to
  // open.
  router_.setPendingSlug(slug);
  router_.setDestination(window::Destination::Wiki);
}

}  // namespace velmora::kit::ask

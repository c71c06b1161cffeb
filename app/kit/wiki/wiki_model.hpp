#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"
#include "kit/ask/project_list.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/wiki/kept_drafts.hpp"
#include "kit/wiki/wiki_lists.hpp"
#include "kit/wiki/wiki_load.hpp"
#include "kit/wiki/wiki_roads.hpp"

namespace velmora::kit::wiki {

// Where the model keeps an edit that could not be saved, and the workspace it keeps it under.
struct WikiDrafts {
  KeptDrafts file;
  QString workspace;
};

struct WikiOptions {
  std::chrono::milliseconds searchDelay{250};  // quiet time after the last change before a search is sent
  std::optional<WikiDrafts> drafts;            // none: an edit is never kept
};

// Everything the Wiki page knows and does: the page list, the debounced search, the open
// page, its draft and saving it with version checks, and new notes. Lives as long as its
// workspace, not one visit of the page, so a draft survives leaving the page.
class WikiModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app for each workspace")
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool showsResults READ showsResults NOTIFY queryChanged)
  Q_PROPERTY(QString project READ project WRITE setProject NOTIFY projectChanged)
  Q_PROPERTY(velmora::kit::ask::ProjectList* projects READ projects CONSTANT)
  Q_PROPERTY(QVariantList pageItems READ pageItems NOTIFY pagesChanged)
  Q_PROPERTY(QVariantList resultItems READ resultItems NOTIFY resultsChanged)
  Q_PROPERTY(int pagesState READ pagesStateNumber NOTIFY pagesChanged)
  Q_PROPERTY(int resultsState READ resultsStateNumber NOTIFY resultsChanged)
  Q_PROPERTY(QVariantMap listPlaceholder READ listPlaceholder NOTIFY listChanged)
  Q_PROPERTY(QString selectedSlug READ selectedSlugText NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedResultUrl READ selectedResultUrl NOTIFY selectionChanged)
  Q_PROPERTY(int pageState READ pageStateNumber NOTIFY pageChanged)
  Q_PROPERTY(QVariantMap detailPlaceholder READ detailPlaceholder NOTIFY detailPlaceholderChanged)
  Q_PROPERTY(QString pageSlug READ pageSlug NOTIFY pageChanged)
  Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
  Q_PROPERTY(QString pageKind READ pageKind NOTIFY pageChanged)
  Q_PROPERTY(QString pageDetail READ pageDetail NOTIFY pageChanged)
  Q_PROPERTY(QString pageMarkdown READ pageMarkdown NOTIFY pageChanged)
  Q_PROPERTY(QStringList pageBacklinks READ pageBacklinks NOTIFY pageChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY editChanged)
  Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
  Q_PROPERTY(bool dirty READ isDirty NOTIFY draftChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY editChanged)
  Q_PROPERTY(QString conflict READ conflictText NOTIFY editChanged)
  Q_PROPERTY(bool hasConflict READ hasConflict NOTIFY editChanged)
  Q_PROPERTY(QString saveError READ saveErrorText NOTIFY editChanged)
  Q_PROPERTY(QString notice READ noticeText NOTIFY editChanged)
  Q_PROPERTY(QString pendingOpen READ pendingOpenText NOTIFY editChanged)
  Q_PROPERTY(bool hasPendingOpen READ hasPendingOpen NOTIFY editChanged)
  // The open page has an edit kept from when the app last had to end, not restored yet.
  Q_PROPERTY(bool hasKeptDraft READ hasKeptDraft NOTIFY editChanged)
  // What the offer of that edit says: when it was kept, and whether the page has changed since
  // or is gone from the server.
  Q_PROPERTY(QString keptDraftOffer READ keptDraftOffer NOTIFY editChanged)
  // The page of that edit is no longer on the server: it is offered as a new note instead.
  Q_PROPERTY(bool keptPageGone READ keptPageGone NOTIFY editChanged)
  Q_PROPERTY(QString keptDraftText READ keptDraftText NOTIFY editChanged)
  // The pages of this workspace with kept edits, each opened to offer its own.
  Q_PROPERTY(QStringList keptSlugs READ keptSlugs NOTIFY keptChanged)
  // Kept edits that could not be read, and where they are; empty when all could.
  Q_PROPERTY(QString keptProblem READ keptProblem NOTIFY keptChanged)

 public:
  // `server` gives the configured server address, read when a page's web address is made.
  WikiModel(WikiRoads roads, std::function<QUrl()> server, WikiOptions options = {}, QObject* parent = nullptr);
  ~WikiModel() override;

  const QString& query() const { return query_; }
  void setQuery(const QString& query);
  bool showsResults() const;
  const QString& project() const { return project_; }
  void setProject(const QString& project);
  ask::ProjectList* projects() { return &projects_; }
  const QVariantList& pageItems() const { return pageItems_; }
  const QVariantList& resultItems() const { return resultItems_; }

  const Load<std::vector<api::PageSummary>>& pages() const { return pages_; }
  const Load<std::vector<api::SearchResult>>& results() const { return results_; }
  const Load<api::Page>& page() const { return page_; }
  const std::optional<QString>& selectedSlug() const { return selectedSlug_; }
  const std::optional<QString>& conflict() const { return conflict_; }
  const std::optional<QString>& saveError() const { return saveError_; }
  const std::optional<QString>& notice() const { return notice_; }
  const std::optional<QString>& pendingOpen() const { return pendingOpen_; }
  bool editing() const { return editing_; }
  const QString& draft() const { return draft_; }
  void setDraft(const QString& draft);
  bool saving() const { return saving_; }
  // The draft differs from the open page as last loaded.
  bool isDirty() const;

  int pagesStateNumber() const { return static_cast<int>(pages_.state); }
  int resultsStateNumber() const { return static_cast<int>(results_.state); }
  int pageStateNumber() const { return static_cast<int>(page_.state); }
  QVariantMap listPlaceholder() const;
  QVariantMap detailPlaceholder() const;
  QString selectedSlugText() const { return selectedSlug_.value_or(QString()); }
  // The result row shown selected: a chosen result naming no page, else the open page's.
  QString selectedResultUrl() const;
  QString pageSlug() const;
  QString pageTitle() const;
  QString pageKind() const;
  QString pageDetail() const;
  QString pageMarkdown() const;
  QStringList pageBacklinks() const;
  QString conflictText() const { return conflict_.value_or(QString()); }
  bool hasConflict() const { return conflict_.has_value(); }
  QString saveErrorText() const { return saveError_.value_or(QString()); }
  QString noticeText() const { return notice_.value_or(QString()); }
  QString pendingOpenText() const { return pendingOpen_.value_or(QString()); }
  bool hasPendingOpen() const { return pendingOpen_.has_value(); }
  bool hasKeptDraft() const { return kept_.has_value(); }
  QString keptDraftOffer() const;
  bool keptPageGone() const { return kept_ && keptPageGone_; }
  QString keptDraftText() const { return kept_ ? kept_->text : QString(); }
  const QStringList& keptSlugs() const { return keptSlugs_; }
  const QString& keptProblem() const { return keptProblem_; }

  // The page was shown: the list when never asked for, the project names once, the kept edits.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void loadPages();
  Q_INVOKABLE void search();
  Q_INVOKABLE void open(const QString& slug);
  // Reopens the page that failed to open.
  Q_INVOKABLE void retryOpen();
  // A result row chosen: its page opens, or a result naming none is only marked.
  Q_INVOKABLE void selectResult(const QString& url);
  Q_INVOKABLE void discardAndOpenPending();
  Q_INVOKABLE void keepEditing();
  Q_INVOKABLE void beginEdit();
  Q_INVOKABLE void cancelEdit();
  Q_INVOKABLE void save(bool overwrite = false);
  Q_INVOKABLE void loadTheirs();
  Q_INVOKABLE void dismissConflict();
  // The kept edit of the open page becomes the editor's draft, to be saved against the
  // version it began from; its file entry stays until it is saved or discarded.
  Q_INVOKABLE void restoreKeptDraft();
  Q_INVOKABLE void discardKeptDraft();
  // The app has to end without asking: an edit not saved is kept for the next opening of its
  // page. False when there was one and it could not be kept.
  bool keepDraft();

  // Stores a note; none when stored, else the text to show.
  QCoro::Task<std::optional<QString>> createNote(QString title, QString project, QString body);
  // For the note sheet: the outcome comes back as noteFinished with the same ticket.
  // `keptSlug`: the page whose kept edit the note was made from, forgotten once it is stored.
  Q_INVOKABLE int submitNote(const QString& title, const QString& project, const QString& body,
                             const QString& keptSlug = QString());
  // The page on the web: the server address, "wiki.html" and the slug; empty when none can be made.
  Q_INVOKABLE QUrl webURL(const QString& slug) const;

  // Tasks still running, for tests that wait for quiet.
  int running() const { return *running_; }

 signals:
  void queryChanged();
  void projectChanged();
  void pagesChanged();
  void resultsChanged();
  void listChanged();
  void selectionChanged();
  void pageChanged();
  // The open page's state or the list beside it changed.
  void detailPlaceholderChanged();
  void editChanged();
  void draftChanged();
  void noteFinished(int ticket, const QString& error);
  void keptChanged();

 private:
  QCoro::Task<> loadPagesTask(std::uint64_t generation, async::CancelToken cancel);
  QCoro::Task<> searchTask(QString text, QString project, async::CancelToken cancel);
  QCoro::Task<> openTask(QString slug, std::uint64_t generation, async::CancelToken cancel);
  // `restored`: the kept edit the draft came from, forgotten once saved.
  QCoro::Task<> saveTask(api::Page base, QString draft, bool overwrite, std::optional<KeptDraft> restored);
  QCoro::Task<> noteTask(int ticket, QString title, QString project, QString body, QString keptSlug);
  void setPages(Load<std::vector<api::PageSummary>> pages);
  void setResults(Load<std::vector<api::SearchResult>> results);
  void setEditing(bool editing);
  // The editor opens on `text`; `restored`: the kept edit it came from.
  void startEditing(QString text, std::optional<KeptDraft> restored);
  // Cancels the request the slot holds (its answer is no longer wanted) and gives the next one's token.
  async::CancelToken restart(std::optional<async::CancelToken>& slot);
  // The kept edit of the page just loaded, offered unless the page already says it; of a page
  // the server no longer has, offered as a new note.
  void lookForKeptDraft(bool pageGone);
  // Reads the kept edits afresh: this workspace's pages with one, and what could not be read.
  KeptDraftsReading readKept();
  // The edit restored from a kept one was saved or thrown away: so is the kept one.
  void dropRestoredDraft();
  void forgetKept(const KeptDraft& draft);
  QString serverKey() const;

  WikiRoads roads_;
  std::function<QUrl()> server_;
  WikiOptions options_;
  ask::ProjectList projects_;
  QVariantList pageItems_;
  QVariantList resultItems_;
  QString query_;
  QString project_;
  Load<std::vector<api::PageSummary>> pages_;
  Load<std::vector<api::SearchResult>> results_;
  std::optional<QString> selectedSlug_;
  std::optional<QString> selectedResultUrl_;
  Load<api::Page> page_;
  bool editing_ = false;
  QString draft_;
  bool saving_ = false;
  std::optional<QString> conflict_;
  std::optional<QString> saveError_;
  std::optional<QString> notice_;
  std::optional<QString> pendingOpen_;
  std::optional<KeptDraft> kept_;      // offered for the open page
  bool keptPageGone_ = false;           // `kept_` is of a page the server no longer has
  std::optional<KeptDraft> restored_;  // the editor's draft came from this one
  QStringList keptSlugs_;
  QString keptProblem_;
  std::optional<async::CancelToken> searchCancel_;
  std::optional<async::CancelToken> pagesCancel_;
  std::optional<async::CancelToken> openCancel_;
  std::uint64_t pagesGeneration_ = 0;
  std::uint64_t openGeneration_ = 0;
  int nextTicket_ = 0;
  std::shared_ptr<int> running_ = std::make_shared<int>(0);
  async::Lifetime lifetime_;  // last: ended first
};

// The search text without the blanks and tabs at either end; line breaks count as text.
QString trimHorizontal(const QString& text);

}  // namespace velmora::kit::wiki

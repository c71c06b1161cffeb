#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>
#include <vector>

#include "kit/async/lifetime.hpp"
#include "kit/cli_records/session_show.hpp"
#include "kit/synced_sessions/repo_summary.hpp"
#include "kit/synced_sessions/session_row.hpp"
#include "kit/this_computer/session_filter.hpp"
#include "kit/this_computer/session_rows_model.hpp"
#include "kit/this_computer/transcript_model.hpp"

namespace velmora::kit::sync {
class SyncControl;
}  // namespace velmora::kit::sync
namespace velmora::kit::events {
class AppEvents;
}  // namespace velmora::kit::events

namespace velmora::kit::platform {
class UrlOpener;
}

namespace velmora::kit::this_computer {

struct SessionsOptions {
  QString home;              // the user's home folder, where the transcripts live
  bool selectFirst = false;  // select the first listed session after a load that finds none selected
};

// The agent sessions on this computer as a dry-run sync sees them, joined with the app's
// ledger and the local transcripts; the page's filters over them; and the redacted record
// of the selected one. One for the whole run, shared by the sessions and projects pages.
// Main thread only; the rows are built on a worker from copies.
class SessionsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(LoadKind load READ loadKind NOTIFY loadChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY loadChanged)
  Q_PROPERTY(int totalCount READ totalCount NOTIFY rowsChanged)
  Q_PROPERTY(QDateTime loadedAt READ loadedAt NOTIFY rowsChanged)
  Q_PROPERTY(QStringList projectNames READ projectNames NOTIFY rowsChanged)
  Q_PROPERTY(QString projectFilter READ projectFilterText WRITE setProjectFilterText NOTIFY filtersChanged)
  Q_PROPERTY(bool optedInOnly READ optedInOnly WRITE setOptedInOnly NOTIFY filtersChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
  Q_PROPERTY(velmora::kit::this_computer::SessionRowsModel* filteredRows READ filteredRows CONSTANT)
  Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY filteredChanged)
  Q_PROPERTY(QString selection READ selectionText WRITE setSelectionText NOTIFY selectionChanged)
  Q_PROPERTY(QVariantMap selected READ selectedMap NOTIFY selectedChanged)
  Q_PROPERTY(TranscriptKind transcriptKind READ transcriptKind NOTIFY transcriptChanged)
  Q_PROPERTY(QString transcriptError READ transcriptError NOTIFY transcriptChanged)
  Q_PROPERTY(velmora::kit::this_computer::TranscriptModel* record READ record CONSTANT)
  Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)

 public:
  enum class LoadKind { Idle, Loading, Loaded, Failed };
  Q_ENUM(LoadKind)
  enum class TranscriptKind { None, Loading, Loaded, Failed };
  Q_ENUM(TranscriptKind)

  struct Loaded {
    sessions::SessionShow show;
    bool operator==(const Loaded&) const = default;
  };
  struct Failed {
    QString message;
    bool operator==(const Failed&) const = default;
  };
  struct NoTranscript {
    bool operator==(const NoTranscript&) const = default;
  };
  struct LoadingTranscript {
    bool operator==(const LoadingTranscript&) const = default;
  };
  using Transcript = std::variant<NoTranscript, LoadingTranscript, Loaded, Failed>;

  static inline const QString needsShow =
      QStringLiteral("Update the velmora CLI to see transcripts (it needs `logs show`).");
  static inline const QString unreadable = QStringLiteral("velmora printed no result this app can read.");

  SessionsModel(sync::SyncControl& sync, events::AppEvents& events, platform::UrlOpener& opener, SessionsOptions options,
                QObject* parent = nullptr);
  ~SessionsModel() override;

  sync::SyncControl& syncControl() const { return sync_; }
  const QString& home() const { return options_.home; }
  LoadKind loadKind() const { return load_; }
  QString loadError() const { return loadError_; }
  const std::vector<sessions::SessionRow>& rows() const { return rows_; }
  const std::vector<sessions::RepoSummary>& repos() const { return repos_; }
  int totalCount() const { return static_cast<int>(rows_.size()); }
  QDateTime loadedAt() const { return loadedAt_.value_or(QDateTime()); }
  const QStringList& projectNames() const { return projectNames_; }
  SessionRowsModel* filteredRows() { return &filteredRows_; }
  int filteredCount() const { return filteredRows_.rowCount(); }
  // "N of M sessions · read <time>"; "" before the first load.
  QString subtitle() const;

  const std::optional<QString>& projectFilter() const { return filter_.project; }
  void setProjectFilter(const std::optional<QString>& project);
  QString projectFilterText() const { return filter_.project.value_or(QString()); }
  void setProjectFilterText(const QString& project);  // "": every project
  bool optedInOnly() const { return filter_.optedInOnly; }
  void setOptedInOnly(bool on);
  const QString& search() const { return filter_.search; }
  void setSearch(const QString& text);

  const std::optional<QString>& selection() const { return selection_; }
  void setSelection(const std::optional<QString>& id);
  QString selectionText() const { return selection_.value_or(QString()); }
  void setSelectionText(const QString& id);  // "": none
  // The first of all rows with the selected id, hidden by the filters or not.
  const sessions::SessionRow* selectedRow() const;
  // What the session pane shows of the selected row; empty without one.
  QVariantMap selectedMap() const;

  const Transcript& transcript() const { return transcript_; }
  TranscriptKind transcriptKind() const;
  // The loaded transcript's turns; empty unless loaded.
  TranscriptModel* record() { return &record_; }
  QString transcriptError() const;

  // A sync run is under way.
  bool syncing() const;

  // Starts a load, or asks for one more after the load under way.
  Q_INVOKABLE void reload();
  // Syncs the selected session's transcript now.
  Q_INVOKABLE void syncSelected();
  // Selects the row, then syncs it.
  Q_INVOKABLE void syncRow(const QString& id);
  // The session's page on the service.
  Q_INVOKABLE QUrl webURL(const QString& id) const;
  // The row's transcript file; "" without one.
  Q_INVOKABLE QString fileOf(const QString& id) const;
  // Opens the session's page in the browser (http and https only).
  Q_INVOKABLE void openOnWeb(const QString& id);
  // Shows the row's transcript file in the file manager; nothing without one.
  Q_INVOKABLE void reveal(const QString& id);

 signals:
  void loadChanged();
  void rowsChanged();
  void filtersChanged();
  void filteredChanged();
  void selectionChanged();
  void selectedChanged();
  void transcriptChanged();
  void syncingChanged();
  // The repository summaries changed (a load, or new opted-in roots).
  void reposChanged();

 private:
  void setLoad(LoadKind kind, const QString& error = {});
  void summariseRepos();
  void setTranscript(Transcript transcript);
  void refilter();
  void observe();
  QCoro::Task<> runLoad();
  QCoro::Task<> runShow(QString id, QString file);
  void loadTranscript();
  const sessions::SessionRow* rowWithId(const QString& id) const;

  sync::SyncControl& sync_;
  platform::UrlOpener& opener_;
  SessionsOptions options_;
  LoadKind load_ = LoadKind::Idle;
  QString loadError_;
  std::vector<sessions::SessionRow> rows_;
  std::vector<cli::SyncedSession> reportSessions_;
  std::vector<sessions::RepoSummary> repos_;
  std::optional<QDateTime> loadedAt_;
  QStringList projectNames_;
  SessionFilter filter_;
  SessionRowsModel filteredRows_;
  std::optional<QString> selection_;
  Transcript transcript_;
  TranscriptModel record_;
  bool reloadAgain_ = false;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::this_computer

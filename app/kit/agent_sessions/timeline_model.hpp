#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/accounts/workspace_model.hpp"
#include "kit/agent_sessions/day_groups.hpp"
#include "kit/agent_sessions/day_lines.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/this_computer/transcript_model.hpp"

// The Agent Sessions page's state: the sessions already synced to the service, fetched 50 at
// a time for one project filter, grouped by local day, and the one the user opened.
namespace velmora::kit::agent_sessions {

class TimelineModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::accounts::WorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY workspaceChanged)
  Q_PROPERTY(QVariantList projects READ projectChoices NOTIFY projectsChanged)
  Q_PROPERTY(QString project READ project WRITE setProject NOTIFY projectChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY projectChanged)
  Q_PROPERTY(int load READ loadKind NOTIFY listChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY listChanged)
  Q_PROPERTY(QString moreError READ moreErrorText NOTIFY listChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY listChanged)
  Q_PROPERTY(int sourceCount READ sourceCount NOTIFY listChanged)
  // The list's lines: a heading per day, then that day's sessions.
  Q_PROPERTY(velmora::kit::design::ListLines* dayLines READ dayLines CONSTANT)
  Q_PROPERTY(QString selection READ selectionText WRITE select NOTIFY selectionChanged)
  Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY detailChanged)
  Q_PROPERTY(QString detailError READ detailErrorText NOTIFY detailChanged)
  Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
  Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY detailChanged)
  Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY detailChanged)
  Q_PROPERTY(QString headerDetail READ headerDetail NOTIFY detailChanged)
  // The record's turns, drawn by the transcript's bubbles.
  Q_PROPERTY(velmora::kit::this_computer::TranscriptModel* record READ record CONSTANT)
  Q_PROPERTY(QString body READ body NOTIFY detailChanged)

 public:
  enum class Load { Idle, Loading, Loaded, Failed };
  Q_ENUM(Load)

  static constexpr std::int64_t kPageSize = 50;
  static constexpr qsizetype kBodyCharacters = 60'000;

  explicit TimelineModel(QObject* parent = nullptr);
  TimelineModel(accounts::WorkspaceModel& workspace, bool selectFirst, QObject* parent = nullptr);
  ~TimelineModel() override;

  accounts::WorkspaceModel* workspace() const { return workspace_; }
  // Once: the model is made for one workspace and keeps it.
  void setWorkspace(accounts::WorkspaceModel* workspace);
  // Whether the first source loaded is opened when nothing is selected; read from the
  // launch arguments ("--select-first") unless set.
  void setSelectFirst(bool selectFirst) { selectFirst_ = selectFirst; }

  const std::vector<api::SourceProject>& projects() const { return projects_; }
  const QString& project() const { return project_; }
  void setProject(const QString& project);
  QString subtitle() const;
  const std::vector<api::SourceSummary>& sources() const { return dayLines_.sources(); }
  const std::optional<QString>& nextCursor() const { return nextCursor_; }
  Load load() const { return load_; }
  const QString& loadError() const { return loadError_; }
  const std::optional<QString>& moreError() const { return moreError_; }
  const std::optional<QString>& selection() const { return selection_; }
  void setSelection(std::optional<QString> id);
  const std::optional<api::SourceDetail>& detail() const { return detail_; }
  const std::optional<QString>& detailError() const { return detailError_; }
  bool detailLoading() const { return detailLoading_; }
  // The opened record's turns; empty while none is open.
  this_computer::TranscriptModel* record() { return &record_; }
  // The day groups of `sources`, made again whenever `sources` changes.
  const std::vector<DayGroup>& days() const { return dayLines_.days(); }
  design::ListLines* dayLines() { return &dayLines_; }

  // The address of this list on the service's web app.
  Q_INVOKABLE QUrl webURL() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openSelected();

 signals:
  void workspaceChanged();
  void projectsChanged();
  void projectChanged();
  void listChanged();
  void selectionChanged();
  void detailChanged();

 private:
  QVariantList projectChoices() const;
  int loadKind() const { return static_cast<int>(load_); }
  QString moreErrorText() const { return moreError_.value_or(QString()); }
  bool hasMore() const { return nextCursor_.has_value(); }
  int sourceCount() const { return static_cast<int>(dayLines_.sources().size()); }
  QString selectionText() const { return selection_.value_or(QString()); }
  void select(const QString& id) { setSelection(id.isEmpty() ? std::nullopt : std::optional<QString>(id)); }
  QString detailErrorText() const { return detailError_.value_or(QString()); }
  bool hasDetail() const { return detail_.has_value(); }
  bool hasRecord() const { return detail_ && detail_->sessionRecord().has_value(); }
  QString headerTitle() const;
  QString headerDetail() const;
  const QString& body() const { return body_; }
  void setDetail(std::optional<api::SourceDetail> detail);

  QCoro::Task<> loadProjects();
  QCoro::Task<> fetch(std::optional<QString> cursor);
  QCoro::Task<> fetchDetail(QString id);
  void appendPage(api::SourcesPage page);

  QPointer<accounts::WorkspaceModel> workspace_;
  bool selectFirst_ = false;
  std::vector<api::SourceProject> projects_;
  QString project_;
  std::optional<QString> nextCursor_;
  Load load_ = Load::Idle;
  QString loadError_;
  std::optional<QString> moreError_;
  std::optional<QString> selection_;
  std::optional<api::SourceDetail> detail_;
  std::optional<QString> detailError_;
  bool detailLoading_ = false;
  this_computer::TranscriptModel record_;  // the record's turns for the view, made once per opening
  QString body_;           // the body that is no record, cut to what a text item can lay out
  DayLines dayLines_;  // every source loaded so far, grouped by day
  // Each list request's number: only the latest one's answer is applied, so two reloads in a
  // row never append the first page twice.
  std::uint64_t generation_ = 0;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::agent_sessions

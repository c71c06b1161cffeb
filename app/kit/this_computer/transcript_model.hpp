#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <map>
#include <optional>

#include "kit/cli_records/session_record.hpp"
#include "kit/cli_records/session_show.hpp"

namespace velmora::kit::this_computer {

// One session record as the transcript draws it: a row per turn with its header, text and
// tool calls; a subagent's steps worked out only when its card first opens. Which output,
// prompt, reasoning and step sections are open is kept here, by turn and call position, so
// a block scrolled out of view and back comes back as the user left it.
class TranscriptModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by its page's model")
  Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
  Q_PROPERTY(bool truncated READ truncated NOTIFY changed)
  Q_PROPERTY(bool hasBody READ hasBody NOTIFY changed)
  Q_PROPERTY(QString body READ body NOTIFY changed)
  Q_PROPERTY(QString redactionNote READ redactionNote NOTIFY changed)
  Q_PROPERTY(QString subagentSummary READ subagentSummary NOTIFY changed)

 public:
  enum Role { TurnRole = Qt::UserRole + 1 };
  // Whether a turn whose model differs from the session's main one names it.
  enum class ModelBadges { Shown, Hidden };

  explicit TranscriptModel(QObject* parent = nullptr);

  // What `logs show` gave: the record to show (or its raw body) and the redaction count.
  void setShow(const sessions::SessionShow& show);
  // A record alone, as the service keeps it.
  void setRecord(std::optional<sessions::SessionRecord> record, ModelBadges badges = ModelBadges::Shown);
  void clear();

  bool hasRecord() const { return record_.has_value(); }
  bool truncated() const { return record_ && record_->truncated; }
  bool hasBody() const { return !body_.isEmpty() || bodyPresent_; }
  const QString& body() const { return body_; }
  const QString& redactionNote() const { return redactionNote_; }
  // "" without subagents.
  const QString& subagentSummary() const { return subagentSummary_; }

  // The turns a subagent card shows once open, as the turn role gives them.
  Q_INVOKABLE QVariantList steps(const QString& callKey) const;
  // A section's open state: what the user left, else `fallback`.
  Q_INVOKABLE bool isOpen(const QString& section, const QString& key, bool fallback) const;
  Q_INVOKABLE void setOpen(const QString& section, const QString& key, bool open);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void changed();

 private:
  const sessions::SessionRecord::Subagent* subagentAt(const QString& callKey) const;

  std::optional<sessions::SessionRecord> record_;
  std::map<std::int64_t, QString> badges_;
  QString body_;
  bool bodyPresent_ = false;
  QString redactionNote_;
  QString subagentSummary_;
  QHash<QString, bool> open_;
};

}  // namespace velmora::kit::this_computer

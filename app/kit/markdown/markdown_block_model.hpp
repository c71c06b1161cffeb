#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <vector>

#include "kit/markdown/markdown.hpp"

// The blocks of one Markdown text for a list view, one row per block in document order.
// Headings, paragraphs, list items and quotes come as rich text from the safe inline
// converter (wiki links made page links); code comes as it stands, for a plain-text view.
namespace velmora::kit::markdown {

class MarkdownBlockModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
  // A CSS colour for links; empty: the view's default.
  Q_PROPERTY(QString linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)

 public:
  enum Role { KindRole = Qt::UserRole + 1, LevelRole, TextRole, ItemsRole, LanguageRole };
  Q_ENUM(Role)

  explicit MarkdownBlockModel(QObject* parent = nullptr);

  QString markdown() const { return markdown_; }
  void setMarkdown(const QString& markdown);
  QString linkColor() const { return linkColor_; }
  void setLinkColor(const QString& color);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // What a clicked link does: "page" (open pageSlug(href)), "external" (hand it to the
  // desktop) or "none".
  Q_INVOKABLE QString linkKind(const QString& href) const;
  Q_INVOKABLE QString pageSlug(const QString& href) const;

 signals:
  void markdownChanged();
  void linkColorChanged();

 private:
  struct Row {
    QString kind;
    int level = 0;
    QString text;
    QStringList items;
    QString language;
  };
  void rebuild();

  QString markdown_;
  QString linkColor_;
  std::vector<Row> rows_;
};

}  // namespace velmora::kit::markdown

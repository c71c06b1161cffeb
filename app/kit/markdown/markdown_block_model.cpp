/*
 * Turns Markdown text into a flat list of rows whose display text is built in advance, so reading
 * a role only hands out a stored value. Either setter stores its value, rebuilds all rows and then
 * emits its signal, because the link colour is written into the rich text itself. Clicked
 * addresses come back through linkKind and pageSlug, which resolve them without using the rows.
 */
#include "kit/markdown/markdown_block_model.hpp"

#include "kit/markdown/inline_markdown.hpp"

namespace velmora::kit::markdown {

namespace {

// Spaces stay as written; the converter writes line breaks itself.
QString blockRichText(const QString& text, const QString& linkColor) {
  // HTML collapses runs of spaces by default; pre-wrap keeps them.
  return QStringLiteral("<span style=\"white-space:pre-wrap\">") + InlineMarkdown::richTextWithPageLinks(text, linkColor) +
         QStringLiteral("</span>");
}

// Order is kept, since a row stores no item numbers and a view can count only by position.
QStringList blockRichItems(const QStringList& items, const QString& linkColor) {
  QStringList out;
  out.reserve(items.size());
  for (const QString& item : items) out << blockRichText(item, linkColor);
  return out;
}

}  // namespace

MarkdownBlockModel::MarkdownBlockModel(QObject* parent) : QAbstractListModel(parent) {}

void MarkdownBlockModel::setMarkdown(const QString& markdown) {
  // Equal text causes no reset, so a view keeps its state. Null and empty strings compare equal,
  // so setting "" on a new model emits nothing.
  if (markdown == markdown_) return;
  markdown_ = markdown;
  rebuild();
  emit markdownChanged();
}

void MarkdownBlockModel::setLinkColor(const QString& color) {
  if (color == linkColor_) return;
  linkColor_ = color;
  // rebuild() reads linkColor_, so the new colour must be stored first.
  rebuild();
  emit linkColorChanged();
}

// The new rows are built completely before the reset starts, so the old ones stay readable until
// then.
void MarkdownBlockModel::rebuild() {
  std::vector<Row> rows;
  for (const MarkdownBlock& block : Markdown::blocks(markdown_)) {
    Row row;
    std::visit(
        [&](const auto& b) {
          using B = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<B, MarkdownHeading>) {
            // The values follow the field order of Row: kind, level, text, items, language. Only
            // headings have a level other than 0.
            row = {QStringLiteral("heading"), b.level, blockRichText(b.text, linkColor_), {}, {}};
          } else if constexpr (std::is_same_v<B, MarkdownParagraph>) {
            row = {QStringLiteral("paragraph"), 0, blockRichText(b.text, linkColor_), {}, {}};
          } else if constexpr (std::is_same_v<B, MarkdownBullets>) {
            row = {QStringLiteral("bullets"), 0, {}, blockRichItems(b.items, linkColor_), {}};
          } else if constexpr (std::is_same_v<B, MarkdownNumbered>) {
            row = {QStringLiteral("numbered"), 0, {}, blockRichItems(b.items, linkColor_), {}};
          } else if constexpr (std::is_same_v<B, MarkdownQuote>) {
            row = {QStringLiteral("quote"), 0, blockRichText(b.text, linkColor_), {}, {}};
          } else if constexpr (std::is_same_v<B, MarkdownCode>) {
            // The text skips the rich-text step and is not escaped, so a view must show it as
            // plain text.
            row = {QStringLiteral("code"), 0, b.text, {}, b.language.value_or(QString())};
          } else {
            // Only MarkdownRule gets here now; a block type added to the variant without its own
            // branch would also become a rule.
            row = {QStringLiteral("rule"), 0, {}, {}, {}};
          }
        },
        block);
    rows.push_back(std::move(row));
  }
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int MarkdownBlockModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent must report 0.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MarkdownBlockModel::data(const QModelIndex& index, int role) const {
  // Rejects indexes from another model or beyond the last row, which keeps the lookup below in
  // range.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole:
      return row.kind;
    case LevelRole:
      return row.level;
    case TextRole:
      return row.text;
    case ItemsRole:
      return row.items;
    case LanguageRole:
      return row.language;
    default:
      return {};
  }
}

QHash<int, QByteArray> MarkdownBlockModel::roleNames() const {
  // Delegates refer to these names, so a rename here must be matched there.
  return {{KindRole, "kind"}, {LevelRole, "level"}, {TextRole, "text"}, {ItemsRole, "items"}, {LanguageRole, "language"}};
}

QString MarkdownBlockModel::linkKind(const QString& href) const {
  switch (InlineMarkdown::linkTarget(href).kind) {
    case InlineMarkdown::LinkTarget::Kind::Page:
      return QStringLiteral("page");
    case InlineMarkdown::LinkTarget::Kind::External:
      return QStringLiteral("external");
    case InlineMarkdown::LinkTarget::Kind::None:
      break;
  }
  return QStringLiteral("none");
}

// Empty unless linkKind() gives "page" for the same address.
QString MarkdownBlockModel::pageSlug(const QString& href) const { return InlineMarkdown::linkTarget(href).slug; }

}  // namespace velmora::kit::markdown

#include "kit/markdown/list_item.hpp"
#include "kit/markdown/markdown.hpp"
#include "kit/text/trim.hpp"

#include <QStringTokenizer>

namespace velmora::kit {
namespace {

using markdown::listItem;
using text::trimmedHorizontally;

// One walk over the lines; each rule consumes the lines it takes.
class BlockReader {
 public:
  explicit BlockReader(QStringView body) {
    for (const QStringView line : QStringTokenizer(body, u'\n')) lines_.push_back(line);
  }

  std::vector<MarkdownBlock> read() && {
    while (index_ < lines_.size()) {
      const QStringView line = lines_[index_];
      const QStringView trimmed = trimmedHorizontally(line);
      if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~")) {
        code(trimmed);
      } else if (trimmed.isEmpty()) {
        flush();
        ++index_;
      } else if (const int level = headingLevel(trimmed); level > 0) {
        flush();
        blocks_.emplace_back(MarkdownHeading{level, trimmed.sliced(level + 1).toString()});
        ++index_;
      } else if (trimmed == u"---" || trimmed == u"***" || trimmed == u"___") {
        flush();
        blocks_.emplace_back(MarkdownRule{});
        ++index_;
      } else if (trimmed.startsWith(u'>')) {
        quote();
      } else if (const auto item = listItem(line)) {
        list(*item);
      } else {
        pending_.push_back(line);
        ++index_;
      }
    }
    flush();
    return std::move(blocks_);
  }

 private:
  // The level of a "#"…"######" heading followed by a space, else 0.
  static int headingLevel(QStringView trimmed) {
    qsizetype hashes = 0;
    while (hashes < trimmed.size() && trimmed[hashes] == u'#') ++hashes;
    if (hashes == 0 || hashes > 6 || hashes >= trimmed.size() || trimmed[hashes] != u' ') return 0;
    return static_cast<int>(hashes);
  }

  static QString joined(const std::vector<QStringView>& pieces) {
    QString text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) text += u'\n';
      text += pieces[i];
    }
    return text;
  }

  void flush() {
    if (pending_.empty()) return;
    blocks_.emplace_back(MarkdownParagraph{joined(pending_)});
    pending_.clear();
  }

  void code(QStringView opening) {
    flush();
    const QStringView fence = opening.first(3);
    const QStringView language = trimmedHorizontally(opening.sliced(3));
    std::vector<QStringView> taken;
    ++index_;
    while (index_ < lines_.size() && !trimmedHorizontally(lines_[index_]).startsWith(fence)) taken.push_back(lines_[index_++]);
    if (index_ < lines_.size()) ++index_;  // the closing line is dropped
    blocks_.emplace_back(MarkdownCode{language.isEmpty() ? std::nullopt : std::optional(language.toString()), joined(taken)});
  }

  void quote() {
    flush();
    std::vector<QStringView> taken;
    while (index_ < lines_.size()) {
      const QStringView trimmed = trimmedHorizontally(lines_[index_]);
      if (!trimmed.startsWith(u'>')) break;
      taken.push_back(trimmedHorizontally(trimmed.sliced(1)));
      ++index_;
    }
    blocks_.emplace_back(MarkdownQuote{joined(taken)});
  }

  void list(markdown::ListItem first) {
    flush();
    QStringList items{first.text.toString()};
    ++index_;
    while (index_ < lines_.size()) {
      const QStringView line = lines_[index_];
      if (const auto item = listItem(line); item && item->ordered == first.ordered) {
        items.push_back(item->text.toString());
      } else if (const QStringView trimmed = trimmedHorizontally(line); line.startsWith(u"  ") && !trimmed.isEmpty()) {
        items.back() += u' ';
        items.back() += trimmed;
      } else {
        break;
      }
      ++index_;
    }
    if (first.ordered) {
      blocks_.emplace_back(MarkdownNumbered{std::move(items)});
    } else {
      blocks_.emplace_back(MarkdownBullets{std::move(items)});
    }
  }

  std::vector<QStringView> lines_;
  std::size_t index_ = 0;
  std::vector<QStringView> pending_;
  std::vector<MarkdownBlock> blocks_;
};

}  // namespace

std::vector<MarkdownBlock> Markdown::blocks(const QString& text) {
  const QString body = splitFrontmatter(text).body;
  if (body.isEmpty()) return {};
  return BlockReader(body).read();
}

}  // namespace velmora::kit

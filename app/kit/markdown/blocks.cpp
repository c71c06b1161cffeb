/*
 * Splits Markdown text into a flat list of blocks, going forward line by line. The front matter is
 * cut off first, then BlockReader asks what the current line starts and hands over to a rule that
 * moves the shared LineCursor past the lines it takes. Lines that start nothing wait in pending_
 * and become one paragraph when a blank line, another block or the end arrives. Lines are held as
 * views into the body, which must therefore outlive the reader.
 */
#include "kit/markdown/list_item.hpp"
#include "kit/markdown/markdown.hpp"
#include "kit/text/trim.hpp"

namespace velmora::kit::markdown {
namespace {

using markdown::listItem;
using text::trimmedHorizontally;

// Lines of a text read one at a time, in a single pass (a trailing "\n" gives a last
// empty line).
class LineCursor {
 public:
  explicit LineCursor(QStringView text) : text_(text) { find(); }

  // The end is one past the size, because a start equal to the size is still a line: the empty one
  // after a last line break.
  bool atEnd() const { return start_ > text_.size(); }
  // Call it only before the end; past it start_ is beyond the text and the slice would be out of
  // range.
  QStringView line() const { return text_.sliced(start_, end_ - start_); }
  void next() {
    start_ = end_ + 1;
    if (!atEnd()) find();
  }

 private:
  void find() {
    end_ = text_.indexOf(u'\n', start_);
    if (end_ < 0) end_ = text_.size();
  }

  QStringView text_;
  qsizetype start_ = 0;
  qsizetype end_ = 0;
};

// One walk over the lines; each rule consumes the lines it takes.
class BlockReader {
 public:
  explicit BlockReader(QStringView body) : lines_(body) {}

  // Moves the blocks out of the reader, so it runs on a temporary. Each branch must take at least
  // one line, or the loop would not end.
  std::vector<MarkdownBlock> read() && {
    while (!lines_.atEnd()) {
      const QStringView line = lines_.line();
      const QStringView trimmed = trimmedHorizontally(line);
      if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~")) {
        code(trimmed);
      } else if (trimmed.isEmpty()) {
        flush();
        lines_.next();
      } else if (const int level = headingLevel(trimmed); level > 0) {
        flush();
        // One character more than the level skips the required space. Further spaces stay, so "##
        // Title" gives " Title".
        blocks_.emplace_back(MarkdownHeading{level, trimmed.sliced(level + 1).toString()});
        lines_.next();
      } else if (trimmed == u"---" || trimmed == u"***" || trimmed == u"___") {
        flush();
        blocks_.emplace_back(MarkdownRule{});
        lines_.next();
      } else if (trimmed.startsWith(u'>')) {
        quote();
      } else if (const auto item = listItem(line)) {
        list(*item);
      } else {
        pending_.push_back(line);
        lines_.next();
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
    qsizetype size = 0;
    for (const QStringView piece : pieces) size += piece.size() + 1;
    QString text;
    text.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) text += u'\n';
      text += pieces[i];
    }
    return text;
  }

  // Must run before another block is added, or the waiting paragraph would land after it.
  void flush() {
    if (pending_.empty()) return;
    blocks_.emplace_back(MarkdownParagraph{joined(pending_)});
    pending_.clear();
  }

  void code(QStringView opening) {
    flush();
    // Three characters decide what closes the block, however long the opening run is, so with
    // "````" the fourth backtick becomes the language.
    const QStringView fence = opening.first(3);
    const QStringView language = trimmedHorizontally(opening.sliced(3));
    std::vector<QStringView> taken;
    // When no closing line comes, everything up to the end is code.
    for (lines_.next(); !lines_.atEnd() && !trimmedHorizontally(lines_.line()).startsWith(fence); lines_.next()) {
      taken.push_back(lines_.line());
    }
    if (!lines_.atEnd()) lines_.next();  // the closing line is dropped
    blocks_.emplace_back(MarkdownCode{language.isEmpty() ? std::nullopt : std::optional(language.toString()), joined(taken)});
  }

  void quote() {
    flush();
    std::vector<QStringView> taken;
    for (; !lines_.atEnd(); lines_.next()) {
      const QStringView trimmed = trimmedHorizontally(lines_.line());
      if (!trimmed.startsWith(u'>')) break;
      // A lone ">" gives an empty piece, which keeps a blank line inside the quote.
      taken.push_back(trimmedHorizontally(trimmed.sliced(1)));
    }
    blocks_.emplace_back(MarkdownQuote{joined(taken)});
  }

  void list(markdown::ListItem first) {
    flush();
    QStringList items{first.text.toString()};
    for (lines_.next(); !lines_.atEnd(); lines_.next()) {
      const QStringView line = lines_.line();
      // An item of the same kind is tried first, so a nested one joins this list flat. One of the
      // other kind falls through and, when indented by two spaces, is added to the item above as
      // text: "1. a" followed by "  - b" gives the single item "a - b".
      if (const auto item = listItem(line); item && item->ordered == first.ordered) {
        items.push_back(item->text.toString());
      } else if (const QStringView trimmed = trimmedHorizontally(line); line.startsWith(u"  ") && !trimmed.isEmpty()) {
        items.back() += u' ';
        items.back() += trimmed;
      } else {
        // The line that ends the list is not taken; read() looks at it next.
        break;
      }
    }
    if (first.ordered) {
      blocks_.emplace_back(MarkdownNumbered{std::move(items)});
    } else {
      blocks_.emplace_back(MarkdownBullets{std::move(items)});
    }
  }

  LineCursor lines_;
  std::vector<QStringView> pending_;
  std::vector<MarkdownBlock> blocks_;
};

}  // namespace

std::vector<MarkdownBlock> Markdown::blocks(const QString& text) {
  const QString body = splitFrontmatter(text).body;
  if (body.isEmpty()) return {};
  return BlockReader(body).read();
}

}  // namespace velmora::kit::markdown

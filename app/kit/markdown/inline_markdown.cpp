/*
 * Turns inline Markdown into a small set of HTML tags and decides which links may open, both when
 * they are written and when a target is asked for. Plain text is escaped as it enters a piece
 * while tags are added as they are, so the two ways of appending must not be mixed. A delimiter
 * run keeps a piece of its own, because whether it is emphasis is known only once a closer is
 * found: at the closing bracket for a link's label, at the end of the text for the rest. The
 * output is the pieces in order.
 */
#include "kit/markdown/inline_markdown.hpp"

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "kit/markdown/markdown.hpp"

// A left-to-right scan into pieces (escaped text, delimiter runs, brackets), then the usual
// delimiter-stack pairing of emphasis. Every lookahead reads tables built once per text, so
// no position is scanned more than a fixed number of times.
namespace velmora::kit::markdown {

namespace {

// Double quotes are escaped too, because the result also goes inside quoted href and style
// attributes. A line break becomes a tag, since HTML would show it as a space.
void appendInlineEscaped(QString& out, QChar c) {
  switch (c.unicode()) {
    case '&':
      out += u"&amp;";
      break;
    case '<':
      out += u"&lt;";
      break;
    case '>':
      out += u"&gt;";
      break;
    case '"':
      out += u"&quot;";
      break;
    case '\n':
      out += u"<br/>";
      break;
    default:
      out += c;
  }
}

// Must list the same characters as the switch above; one missing here would go out unescaped.
bool needsInlineEscape(QChar c) {
  const char16_t u = c.unicode();
  return u == '&' || u == '<' || u == '>' || u == '"' || u == '\n';
}

// Whole stretches between the characters that need escaping go in at once.
void appendInlineEscaped(QString& out, QStringView text) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!needsInlineEscape(text[i])) continue;
    out += text.sliced(start, i - start);
    appendInlineEscaped(out, text[i]);
    start = i + 1;
  }
  // The stretch after the last escaped character, or the whole text when there was none.
  out += text.sliced(start);
}

QString inlineEscaped(QStringView text) {
  QString out;
  out.reserve(text.size());
  appendInlineEscaped(out, text);
  return out;
}

// These four ranges are the ASCII punctuation marks, the characters that a backslash can escape.
bool isInlineAsciiPunctuation(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '!' && u <= '/') || (u >= ':' && u <= '@') || (u >= '[' && u <= '`') || (u >= '{' && u <= '~');
}

// Symbols such as the euro sign count as well, so a run beside one is judged like a run beside a
// full stop.
bool isInlinePunctuation(QChar c) { return c.isPunct() || c.isSymbol() || isInlineAsciiPunctuation(c); }

// For each position, where the next matching character (or the end) is. Built on first use:
// most texts hold no link or autolink, and then nothing asks.
class InlineNextIndex {
 public:
  explicit InlineNextIndex(bool (*matches)(QChar)) : matches_(matches) {}

  // The table is filled from the back, each entry copying its right neighbour unless its own
  // character matches. For "a)b" and ")" it holds 1, 1, 3, 3, where 3 is the size and means not
  // found. The extra last entry lets i equal the size. The table is built from the first text
  // given, so one index must stay with one text.
  qsizetype at(QStringView text, qsizetype i) {
    if (i > text.size()) return text.size();
    if (next_.empty()) {
      next_.assign(static_cast<std::size_t>(text.size()) + 1, text.size());
      for (qsizetype k = text.size() - 1; k >= 0; --k)
        next_[static_cast<std::size_t>(k)] = matches_(text[k]) ? k : next_[static_cast<std::size_t>(k) + 1];
    }
    return next_[static_cast<std::size_t>(i)];
  }

 private:
  bool (*matches_)(QChar);
  std::vector<qsizetype> next_;
};

// The characters that may start inline markup; everything else is plain text.
bool startsInlineMarkup(QChar c) {
  // A character that convert() handles must be listed here, or a plain stretch would run over it.
  const char16_t u = c.unicode();
  return u == '\\' || u == '`' || u == '*' || u == '_' || u == '~' || u == '[' || u == '!' || u == ']' || u == '<';
}

// velmora://page or velmora://page/…, scheme and host as written (QUrl would fold their case).
constexpr QStringView kInlinePagePrefix = u"velmora://page";

bool isPageLink(QStringView href) {
  return href.startsWith(kInlinePagePrefix) &&
         (href.size() == kInlinePagePrefix.size() || href[kInlinePagePrefix.size()] == u'/');
}

// Apart from page links, http and https need a host and mailto needs a path. Other schemes and
// relative addresses are refused.
bool mayOpenLink(QStringView href) {
  if (isPageLink(href)) return true;  // its slug is read when clicked
  const QUrl url(href.toString(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme();  // QUrl gives it in lower case
  if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
  return scheme == u"mailto" && !url.path().isEmpty();
}

// One struct serves all three kinds; the fields from marker onwards matter only for a delimiter.
struct InlinePiece {
  enum class Kind { Text, Delimiter, Bracket };
  Kind kind = Kind::Text;
  QString text;  // Text: markup; Bracket: "[" / "![" until it becomes a link's opening
  QChar marker;  // Delimiter: '*', '_' or '~'
  int count = 0;
  // The length before any pairing, which the rule of three still needs after count has shrunk.
  int originalCount = 0;
  bool canOpen = false;
  bool canClose = false;
  QString openTags;   // after the delimiter's leftover characters
  QString closeTags;  // before them
  // The delimiter stack, as piece indices (-1: none); `stacked` while on it.
  qsizetype below = -1;
  qsizetype above = -1;
  bool stacked = false;
};

struct InlineBracket {
  // An index rather than a pointer, because the pieces move in memory as their vector grows.
  qsizetype piece;
  bool image;
  bool active = true;
};

class InlineConverter {
 public:
  InlineConverter(QStringView text, const QString& linkColor)
      : text_(text),
        linkColor_(linkColor),
        nextClose_([](QChar c) { return c == u')'; }),
        nextOpen_([](QChar c) { return c == u'('; }),
        nextGreater_([](QChar c) { return c == u'>'; }),
        nextLess_([](QChar c) { return c == u'<'; }),
        nextSpace_([](QChar c) { return c.isSpace() || c.unicode() < 0x20; }),
        nextDoubleQuote_([](QChar c) { return c == u'"'; }),
        nextSingleQuote_([](QChar c) { return c == u'\''; }),
        nextLineBreak_([](QChar c) { return c == u'\n'; }) {
    // Done before the scan, since a code span must know whether a closing run lies ahead.
    indexBacktickRuns();
  }

  QString convert() {
    qsizetype i = 0;
    const qsizetype n = text_.size();
    while (i < n) {
      const QChar c = text_[i];
      if (c == u'\\') {
        i = escape(i);
      } else if (c == u'`') {
        i = codeSpan(i);
      } else if (c == u'*' || c == u'_' || c == u'~') {
        i = delimiterRun(i);
      } else if (c == u'[' || (c == u'!' && i + 1 < n && text_[i + 1] == u'[')) {
        const bool image = c == u'!';
        // The bracket gets its own piece so that closeBracket() can later turn it into an anchor
        // or empty it. Left unmatched, it prints as typed.
        brackets_.push_back({addPiece(InlinePiece::Kind::Bracket, image ? u"![" : u"["), image});
        i += image ? 2 : 1;
      } else if (c == u']') {
        i = closeBracket(i);
      } else if (c == u'<') {
        i = autolink(i);
      } else if (c == u'!') {
        appendText(c);
        ++i;
      } else {
        qsizetype end = i + 1;
        while (end < n && !startsInlineMarkup(text_[end])) ++end;
        appendInlineEscaped(textPiece(), text_.sliced(i, end - i));
        i = end;
      }
    }
    // A bottom of -1 lies below the whole stack, so every run still waiting is considered here.
    pairEmphasis(-1);
    QString out;
    out.reserve(n + n / 4);
    for (const InlinePiece& piece : pieces_) {
      if (piece.kind == InlinePiece::Kind::Delimiter) {
        // A run can close what stands before it and open what follows, so its unused characters
        // belong between the two groups of tags.
        out += piece.closeTags;
        out += QString(piece.count, piece.marker);
        out += piece.openTags;
      } else {
        out += piece.text;
      }
    }
    return out;
  }

 private:
  qsizetype addPiece(InlinePiece::Kind kind, QStringView text) {
    InlinePiece piece;
    piece.kind = kind;
    piece.text = text.toString();
    pieces_.push_back(std::move(piece));
    return static_cast<qsizetype>(pieces_.size()) - 1;
  }

  InlinePiece& piece(qsizetype index) { return pieces_[static_cast<std::size_t>(index)]; }

  // Text joins the piece before when that is text too.
  QString& textPiece() {
    // After a delimiter or bracket a new piece is started, which keeps the text in its place
    // between them.
    if (pieces_.empty() || pieces_.back().kind != InlinePiece::Kind::Text) addPiece(InlinePiece::Kind::Text, {});
    return pieces_.back().text;
  }
  void appendText(QChar c) { appendInlineEscaped(textPiece(), c); }
  void appendMarkup(QStringView markup) { textPiece() += markup; }

  qsizetype escape(qsizetype i) {
    if (i + 1 < text_.size() && isInlineAsciiPunctuation(text_[i + 1])) {
      appendText(text_[i + 1]);
      return i + 2;
    }
    // A backslash before anything but ASCII punctuation, or at the end, is an ordinary character.
    appendText(u'\\');
    return i + 1;
  }

  // Backtick runs by length, in order, for finding a code span's closing run.
  void indexBacktickRuns() {
    for (qsizetype i = 0; i < text_.size();) {
      if (text_[i] != u'`') {
        ++i;
        continue;
      }
      qsizetype end = i;
      while (end < text_.size() && text_[end] == u'`') ++end;
      backtickRuns_[end - i].starts.push_back(i);
      i = end;
    }
  }

  // Closes at the next run of exactly the same length, so in "``a`b``" the single backtick is part
  // of the code. Nothing inside is read as markup. Without such a run the backticks are text and
  // the scan goes on after them.
  qsizetype codeSpan(qsizetype i) {
    qsizetype end = i;
    while (end < text_.size() && text_[end] == u'`') ++end;
    const qsizetype length = end - i;
    auto found = backtickRuns_.find(length);
    if (found != backtickRuns_.end()) {
      // The cursor only moves forward, which works because convert() asks for code spans from left
      // to right.
      BacktickRuns& runs = found->second;
      while (runs.next < runs.starts.size() && runs.starts[runs.next] < end) ++runs.next;
      if (runs.next < runs.starts.size()) {
        const qsizetype close = runs.starts[runs.next];
        QString code = text_.sliced(end, close - end).toString();
        code.replace(u'\n', u' ');
        // One space comes off each end, which lets code begin or end with a backtick. Code made of
        // spaces alone is left as it is.
        if (code.size() >= 2 && code.front() == u' ' && code.back() == u' ' && !code.trimmed().isEmpty())
          code = code.sliced(1, code.size() - 2);
        appendMarkup(u"<code>");
        appendMarkup(inlineEscaped(code));
        appendMarkup(u"</code>");
        return close + length;
      }
    }
    for (qsizetype k = i; k < end; ++k) appendText(u'`');
    return end;
  }

  qsizetype delimiterRun(qsizetype i) {
    const QChar marker = text_[i];
    qsizetype end = i;
    while (end < text_.size() && text_[end] == marker) ++end;
    const int count = static_cast<int>(end - i);
    // Strikethrough takes exactly two tildes; other lengths become text and are not put on the
    // stack.
    if (marker == u'~' && count != 2) {
      for (qsizetype k = i; k < end; ++k) appendText(marker);
      return end;
    }
    // The edges of the text count as spaces.
    const QChar before = i > 0 ? text_[i - 1] : QChar(u' ');
    const QChar after = end < text_.size() ? text_[end] : QChar(u' ');
    // Left-flanking means that text follows closely, right-flanking that text stands right before
    // the run. In "a *b*" the first run has a space before it and "b" after it, so it is
    // left-flanking only and can open but not close.
    const bool leftFlanking =
        !after.isSpace() && (!isInlinePunctuation(after) || before.isSpace() || isInlinePunctuation(before));
    const bool rightFlanking =
        !before.isSpace() && (!isInlinePunctuation(before) || after.isSpace() || isInlinePunctuation(after));
    InlinePiece run;
    run.kind = InlinePiece::Kind::Delimiter;
    run.marker = marker;
    run.count = run.originalCount = count;
    // Underscores are stricter, so that snake_case stays whole: the run flanks both sides and has
    // no punctuation beside it, so it can neither open nor close.
    if (marker == u'_') {
      run.canOpen = leftFlanking && (!rightFlanking || isInlinePunctuation(before));
      run.canClose = rightFlanking && (!leftFlanking || isInlinePunctuation(after));
    } else {
      run.canOpen = leftFlanking;
      run.canClose = rightFlanking;
    }
    pieces_.push_back(std::move(run));
    push(static_cast<qsizetype>(pieces_.size()) - 1);
    return end;
  }

  // Runs are pushed in text order, so indices grow towards the top and pairEmphasis() can compare
  // them with its bottom.
  void push(qsizetype index) {
    InlinePiece& run = piece(index);
    run.below = top_;
    run.above = -1;
    run.stacked = true;
    if (top_ >= 0) piece(top_).above = index;
    top_ = index;
  }

  // Joins the two neighbours but leaves the run in pieces_, so its unused characters still print.
  void unstack(qsizetype index) {
    InlinePiece& run = piece(index);
    if (!run.stacked) return;
    if (run.below >= 0) piece(run.below).above = run.above;
    if (run.above >= 0)
      piece(run.above).below = run.below;
    else
      top_ = run.below;
    run.stacked = false;
  }

  // Pairs the emphasis delimiters above piece `bottom`, then takes them off the stack.
  void pairEmphasis(qsizetype bottom) {
    // Goes down to the lowest run above bottom and then works upwards, so closers are met in
    // reading order.
    qsizetype current = top_;
    while (current >= 0 && piece(current).below > bottom) current = piece(current).below;
    if (current >= 0 && current <= bottom) current = -1;
    // Per marker, whether the closer may open, and its length modulo 3: the lowest piece
    // worth searching again, so failed searches are never repeated.
    std::map<std::tuple<char16_t, bool, int>, qsizetype> searchedDownTo;
    while (current >= 0) {
      InlinePiece& closer = piece(current);
      if (!closer.canClose) {
        current = closer.above;
        continue;
      }
      // These three values are all that the checks below take from the closer, so where one search
      // failed, another with the same key would fail too.
      const auto key = std::tuple(closer.marker.unicode(), closer.canOpen, closer.originalCount % 3);
      const auto searched = searchedDownTo.find(key);
      const qsizetype floor = std::max(bottom, searched == searchedDownTo.end() ? bottom : searched->second);
      qsizetype opener = closer.below;
      while (opener > floor) {
        const InlinePiece& candidate = piece(opener);
        if (candidate.marker == closer.marker && candidate.canOpen) {
          const bool either = candidate.canClose || closer.canOpen;
          const int sum = candidate.originalCount + closer.originalCount;
          // When either run could both open and close, lengths that add up to a multiple of three
          // do not pair, unless both are such multiples. In "*a**b*" the middle run is refused
          // because 1 + 2 = 3, so the outer runs pair and the two stars between them are text.
          const bool ruleOfThree =
              either && sum % 3 == 0 && !(candidate.originalCount % 3 == 0 && closer.originalCount % 3 == 0);
          if (!ruleOfThree) break;
        }
        opener = candidate.below;
      }
      if (opener > floor) {
        InlinePiece& open = piece(opener);
        // Two characters give bold when both runs still have two, otherwise one gives italics. For
        // "***a***" the first round uses two and the next round the last one, so the bold lies
        // inside the italics.
        const int use = closer.marker == u'~' ? 2 : (open.count >= 2 && closer.count >= 2 ? 2 : 1);
        const char16_t* tag = closer.marker == u'~' ? u"s" : use == 2 ? u"b" : u"i";
        // A later pair on the same run lies outside the earlier one, so its opening tag goes in
        // front and its closing tag at the end.
        open.openTags = u'<' + QString::fromUtf16(tag) + u'>' + open.openTags;
        closer.closeTags += QStringLiteral("</") + QString::fromUtf16(tag) + u'>';
        open.count -= use;
        closer.count -= use;
        // Runs between the pair leave the stack, because pairing one with a later closer would
        // give crossing tags.
        for (qsizetype between = closer.below; between != opener;) {
          const qsizetype next = piece(between).below;
          unstack(between);
          between = next;
        }
        if (open.count == 0) unstack(opener);
        // A closer with characters left stays current and looks for another opener.
        if (closer.count == 0) {
          const qsizetype next = closer.above;
          unstack(current);
          current = next;
        }
      } else {
        // The next search with this key stops above the run just below. A closer that can also
        // open stays on the stack for later closers.
        searchedDownTo[key] = closer.below;
        const qsizetype next = closer.above;
        if (!closer.canOpen) unstack(current);
        current = next;
      }
    }
    while (top_ > bottom) unstack(top_);
  }

  struct InlineDestination {
    QString href;
    qsizetype end;  // after the closing parenthesis
  };

  qsizetype skipInlineSpaces(qsizetype i) const {
    while (i < text_.size() && (text_[i] == u' ' || text_[i] == u'\t' || text_[i] == u'\n')) ++i;
    return i;
  }

  qsizetype at(InlineNextIndex& next, qsizetype i) const { return next.at(text_, i); }

  // "(destination)" or "(destination "title")" from `i`, which holds the "(".
  std::optional<InlineDestination> destination(qsizetype i) const {
    // Returns none wherever the form does not hold, and the caller then writes the bracket as
    // text. A title is checked for its closing quote but not kept.
    const qsizetype n = text_.size();
    qsizetype p = skipInlineSpaces(i + 1);
    QString href;
    if (p < n && text_[p] == u'<') {
      const qsizetype close = at(nextGreater_, p + 1);
      // Neither another "<" nor a line break may come before the ">".
      if (close >= n || at(nextLess_, p + 1) < close || at(nextLineBreak_, p + 1) < close) return std::nullopt;
      href = text_.sliced(p + 1, close - p - 1).toString();
      p = close + 1;
    } else {
      // Up to the first space, with at most one pair of parentheses inside.
      const qsizetype space = at(nextSpace_, p);
      qsizetype close = at(nextClose_, p);
      const qsizetype open = at(nextOpen_, p);
      // With a pair inside, the second ")" ends the address: "(a(b)c)" gives "a(b)c". Another "("
      // before that is refused.
      if (open < close) {
        if (at(nextOpen_, open + 1) < close) return std::nullopt;
        close = at(nextClose_, close + 1);
        if (at(nextOpen_, open + 1) < close) return std::nullopt;
      }
      const qsizetype end = std::min(space, close);
      href = text_.sliced(p, end - p).toString();
      p = end;
    }
    const qsizetype afterHref = p;
    p = skipInlineSpaces(p);
    // A title needs a space between the address and its quote mark.
    if (p > afterHref && p < n && (text_[p] == u'"' || text_[p] == u'\'')) {
      const qsizetype close = at(text_[p] == u'"' ? nextDoubleQuote_ : nextSingleQuote_, p + 1);
      if (close >= n) return std::nullopt;
      p = skipInlineSpaces(close + 1);
    }
    if (p >= n || text_[p] != u')') return std::nullopt;
    // Backslash escapes in the address.
    QString unescaped;
    unescaped.reserve(href.size());
    for (qsizetype k = 0; k < href.size(); ++k) {
      // Skips the backslash and keeps the mark after it, so "\_" gives "_".
      if (href[k] == u'\\' && k + 1 < href.size() && isInlineAsciiPunctuation(href[k + 1])) ++k;
      unescaped += href[k];
    }
    return InlineDestination{unescaped, p + 1};
  }

  qsizetype closeBracket(qsizetype i) {
    if (brackets_.empty()) {
      appendText(u']');
      return i + 1;
    }
    const InlineBracket bracket = brackets_.back();
    // The bracket is taken off even when no link follows, so that the next "]" meets the bracket
    // outside it.
    brackets_.pop_back();
    if (!bracket.active || i + 1 >= text_.size() || text_[i + 1] != u'(') {
      appendText(u']');
      return i + 1;
    }
    const std::optional<InlineDestination> target = destination(i + 1);
    if (!target) {
      appendText(u']');
      return i + 1;
    }
    // Emphasis in the label is settled now, so that no pair can reach across the edge of the
    // anchor.
    pairEmphasis(bracket.piece);
    // Pictures are never fetched: their alt text shows. Links that may not open show their label.
    const bool link = !bracket.image && mayOpenLink(target->href);
    // When there is no link the opening piece is emptied, which drops the brackets and the address
    // while the label's own pieces remain.
    piece(bracket.piece).text = link ? openAnchor(target->href) : QString();
    addPiece(InlinePiece::Kind::Text, link ? u"</a>" : u"");
    if (!bracket.image) {
      // No link inside a link: the brackets still open below this one stay text.
      for (qsizetype k = static_cast<qsizetype>(brackets_.size()) - 1; k >= deactivatedBelow_; --k)
        if (!brackets_[static_cast<std::size_t>(k)].image) brackets_[static_cast<std::size_t>(k)].active = false;
      deactivatedBelow_ = static_cast<qsizetype>(brackets_.size());
    }
    return target->end;
  }

  QString openAnchor(const QString& href) const {
    QString anchor = QStringLiteral("<a href=\"") + inlineEscaped(href) + u'"';
    if (!linkColor_.isEmpty()) anchor += QStringLiteral(" style=\"color:") + inlineEscaped(linkColor_) + u'"';
    return anchor + u'>';
  }

  // <scheme:address> as a link (when it may open); any other "<" is text.
  qsizetype autolink(qsizetype i) {
    const qsizetype close = at(nextGreater_, i + 1);
    if (close < text_.size() && at(nextSpace_, i + 1) > close && at(nextLess_, i + 1) > close) {
      const QStringView address = text_.sliced(i + 1, close - i - 1);
      const qsizetype colon = address.indexOf(u':');
      // The scheme has 2 to 32 characters and starts with an ASCII letter. The length is tested
      // first, so address[0] is read only when it exists.
      bool scheme = colon >= 2 && colon <= 32 && address[0].isLetter() && address[0].unicode() < 0x80;
      for (qsizetype k = 1; scheme && k < colon; ++k) {
        const QChar c = address[k];
        scheme = c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'.' || c == u'-');
      }
      if (scheme && mayOpenLink(address)) {
        appendMarkup(openAnchor(address.toString()));
        appendMarkup(inlineEscaped(address));
        appendMarkup(u"</a>");
        return close + 1;
      }
    }
    // Only the "<" is written and the scan goes on right after it, so the rest may still hold
    // markup.
    appendText(u'<');
    return i + 1;
  }

  struct BacktickRuns {
    std::vector<qsizetype> starts;
    std::size_t next = 0;
  };

  QStringView text_;
  QString linkColor_;
  // Mutable because the tables are filled on first use, which also happens from the const
  // destination().
  mutable InlineNextIndex nextClose_, nextOpen_, nextGreater_, nextLess_, nextSpace_, nextDoubleQuote_,
      nextSingleQuote_, nextLineBreak_;
  std::map<qsizetype, BacktickRuns> backtickRuns_;
  std::vector<InlinePiece> pieces_;
  std::vector<InlineBracket> brackets_;
  qsizetype deactivatedBelow_ = 0;
  qsizetype top_ = -1;
};

}  // namespace

QString InlineMarkdown::richText(const QString& source, const QString& linkColor) {
  return InlineConverter(source, linkColor).convert();
}

QString InlineMarkdown::richTextWithPageLinks(const QString& source, const QString& linkColor) {
  return richText(Markdown::linkWikilinks(source), linkColor);
}

// Tests the address again by the same rules that let an anchor be written, and gives the default
// target when it is refused.
InlineMarkdown::LinkTarget InlineMarkdown::linkTarget(const QString& href) {
  if (isPageLink(href)) {
    QString slug = QUrl::fromPercentEncoding(href.sliced(kInlinePagePrefix.size()).toUtf8());
    if (slug.startsWith(u'/')) slug.remove(0, 1);
    if (slug.isEmpty()) return {};
    return {LinkTarget::Kind::Page, slug, {}};
  }
  if (!mayOpenLink(href)) return {};
  return {LinkTarget::Kind::External, {}, QUrl(href, QUrl::StrictMode)};
}

}  // namespace velmora::kit::markdown

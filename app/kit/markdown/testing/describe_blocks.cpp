/*
 * Writes a block as one line by visiting the variant, with one overload and prefix per block type;
 * the list form joins these lines, each ended by a line break.
 */
#include "kit/markdown/testing/describe_blocks.hpp"

namespace velmora::kit::markdown {
namespace {

std::string shown(const QString& text) { return text.toStdString(); }

// Backslashes are doubled so that a real line break, shown as `\n`, differs from a backslash and
// an n in the source, shown as `\\n`. Going byte by byte is fine in UTF-8, where multi-byte
// characters contain no ASCII bytes.
std::string escaped(const QString& text) {
  std::string out;
  for (const char c : text.toStdString()) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::string items(const QStringList& list) {
  std::string out;
  // The first item adds at least a space, even when empty, so later ones get the bar: a and b give
  // " a | b".
  for (const QString& item : list) out += (out.empty() ? " " : " | ") + escaped(item);
  return out;
}

// There is no catch-all overload, so a new block type does not compile until it is described here.
struct Describer {
  std::string operator()(const MarkdownHeading& b) const { return "heading " + std::to_string(b.level) + ": " + escaped(b.text); }
  std::string operator()(const MarkdownParagraph& b) const { return "paragraph: " + escaped(b.text); }
  std::string operator()(const MarkdownBullets& b) const { return "bullets:" + items(b.items); }
  std::string operator()(const MarkdownNumbered& b) const { return "numbered:" + items(b.items); }
  std::string operator()(const MarkdownQuote& b) const { return "quote: " + escaped(b.text); }
  std::string operator()(const MarkdownCode& b) const {
    // A missing language shows as [-], an empty one as [].
    return "code [" + (b.language ? shown(*b.language) : std::string("-")) + "]: " + escaped(b.text);
  }
  std::string operator()(const MarkdownRule&) const { return "rule"; }
};

}  // namespace

std::string describe(const MarkdownBlock& block) { return std::visit(Describer{}, block); }

std::string describe(const std::vector<MarkdownBlock>& blocks) {
  std::string out;
  for (const auto& block : blocks) out += describe(block) + "\n";
  return out;
}

}  // namespace velmora::kit::markdown

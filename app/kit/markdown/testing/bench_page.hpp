/*
 * Builds a repeatable Markdown page by appending one fixed section to a short front matter until
 * the requested length is reached.
 */
#pragma once

#include <QString>

// A generated Markdown page for benchmarks: every block kind, about 10,000 wiki links per
// MiB, at least `bytes` long.
namespace velmora::kit::testing {

inline QString markdownBenchPage(qsizetype bytes) {
  // Nine wiki links, three with labels, in a little under a kibibyte give somewhat more than 9 x
  // 1,024 = 9,216 links per MiB. Changing the padding or the links shifts that density.
  const QString section = QStringLiteral(
      "# Heading [[alpha-page]]\n"
      "A paragraph with [[beta|a label]] and [[gamma-2]] and more words that run on,\n"
      "over a second line with [[delta]] and [[epsilon|Epsilon]].\n\n"
      "- item [[zeta]]\n  continued\n- item [[eta|Eta]]\n\n"
      "1. first [[theta]]\n2) second\n\n"
      "> quoted [[iota]]\n>\n> more\n\n"
      "```cpp\nint main() { return 0; }\n```\n\n"
      "---\n\n"
      "A longer paragraph of plain words that pads the section to about a kibibyte, so that a\n"
      "mebibyte of page holds about ten thousand wiki links, as a large wiki page might. It\n"
      "carries no links of its own and only stands for the prose between the other blocks.\n"
      "A longer paragraph of plain words that pads the section to about a kibibyte, so that a\n"
      "mebibyte of page holds about ten thousand wiki links, as a large wiki page might. It\n"
      "carries no links of its own and only stands for the prose between the other blocks.\n"
      "A longer paragraph of plain words that pads the section to about a kibibyte, so that a\n"
      "mebibyte of page holds about ten thousand wiki links.\n\n");
  // Whole sections are added, so the result overshoots by less than one section; a request for 0
  // returns the front matter alone. The text is ASCII, so its length in characters equals its
  // length in UTF-8 bytes.
  QString text = QStringLiteral("---\ntitle: Bench\n---\n");
  while (text.size() < bytes) text += section;
  return text;
}

}  // namespace velmora::kit::testing

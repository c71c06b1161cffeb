/*
 * Maps the state of a question to what the Ask page shows, as a pure function in which the first
 * matching test wins.
 */
#include "kit/ask/ask_content.hpp"

namespace velmora::kit::ask {

AskContent askContent(bool asking, bool waitingForRunner, bool hasError, const QString& error, bool hasAnswer,
                      const QString& project) {
  using design::PlaceholderKind;
  // Comes first because an earlier answer may still be stored while a new question runs.
  if (asking) {
    return {false, PlaceholderKind::Loading,
            waitingForRunner
                ? QStringLiteral("Waiting for your device \u2014 your own Claude Code or Codex is answering\u2026")
                : QStringLiteral("Reading the pages you can see\u2026"),
            {}, QStringLiteral("inbox"), false};
  }
  // A failure also leaves the earlier answer stored, so testing hasAnswer first would hide the
  // error.
  if (hasError) return {false, PlaceholderKind::Error, QStringLiteral("Could not ask"), error, QStringLiteral("inbox"), true};
  if (hasAnswer) return {true, PlaceholderKind::Empty, {}, {}, {}, false};
  const QString message = project.isEmpty() ? QStringLiteral("Answers cite the pages they came from.")
                                            : QStringLiteral("Scoped to ") + project + u'.';
  return {false, PlaceholderKind::Empty, QStringLiteral("Ask anything your wiki knows"), message,
          QStringLiteral("sparkle-search"), false};
}

}  // namespace velmora::kit::ask

#pragma once

#include <QString>

#include "kit/design/placeholder.hpp"

namespace velmora::kit::ask {

// What fills the Ask page under its input row: a placeholder, or the answer.
struct AskContent {
  bool showsAnswer = false;
  design::PlaceholderKind kind = design::PlaceholderKind::Empty;
  QString title;
  QString message;  // empty: none
  QString symbol;
  bool retry = false;

  bool operator==(const AskContent&) const = default;
};

// Tested in order: asking (waiting for the device or reading), an error, an answer, else
// the empty invitation, scoped to `project` when one is picked.
AskContent askContent(bool asking, bool waitingForRunner, bool hasError, const QString& error, bool hasAnswer,
                      const QString& project);

}  // namespace velmora::kit::ask

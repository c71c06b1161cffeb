/*
 * Builds the discard question and asks it only when the wiki pages hold unsaved edits; the result
 * is a yes or no, and the edits themselves are not touched here.
 */
#include "kit/wiki/discard_question.hpp"

#include "kit/wiki/wiki_pages.hpp"

namespace velmora::kit::wiki {

platform::Question discardQuestion() {
  return platform::Question{.message = QStringLiteral("Discard your changes to this page?"),
                            .informative = {},
                            .buttons = {QStringLiteral("Discard Changes")},
                            .cancel = QStringLiteral("Keep Editing"),
                            .destructive = true};
}

QCoro::Task<bool> confirmDiscardingEdits(const WikiPages& pages, platform::Prompter& prompter) {
  if (!pages.hasUnsavedEdits()) co_return true;
  auto asking = prompter.ask(discardQuestion());
  const std::optional<int> answer = co_await std::move(asking);
  // An empty answer, a cancel, never equals 0, so only the first button agrees.
  co_return answer == 0;
}

}  // namespace velmora::kit::wiki

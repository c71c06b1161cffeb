/*
 * Each call is appended to a public list for a test to compare, and prompts take their answer from
 * the front of a queue the test filled beforehand. An exhausted queue yields no value, which is
 * how a cancel looks to the caller.
 */
#include "kit/platform/testing/platform_doubles.hpp"

namespace velmora::kit::testing {

bool RecordingUrlOpener::openUrl(const QUrl& url) {
  opened << url;
  return true;
}

void RecordingUrlOpener::showInFileManager(const QString& path) { shown << path; }

void RecordingNotifier::notify(const QString& title, const QString& body) { sent << Sent{title, body}; }

QCoro::Task<std::optional<QString>> ScriptedPrompter::chooseFolder(QString, QString message) {
  panels << message;
  std::optional<QString> path;
  if (!paths.empty()) {
    path = paths.front();
    paths.pop_front();
  }
  co_return path;
}

QCoro::Task<std::optional<QString>> ScriptedPrompter::chooseFile(QString message) {
  // Both kinds of panel draw on `paths` and log to `panels`, so script them in the order shown.
  return chooseFolder({}, std::move(message));
}

QCoro::Task<std::optional<int>> ScriptedPrompter::ask(platform::Question question) {
  questions << question;
  std::optional<int> answer;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  co_return answer;
}

std::expected<void, QString> MemoryLoginItem::setEnabled(bool value) {
  // A refusal leaves `on` as it was.
  if (refusal) return std::unexpected(*refusal);
  on = value;
  return {};
}

}  // namespace velmora::kit::testing

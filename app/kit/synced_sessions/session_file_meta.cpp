/*
 * Pulls the last activity and the git branch out of transcript text with regular expressions
 * instead of a JSON parser, so a window cut in the middle of a line still yields its complete
 * pairs. `read` takes a window from each end of the file and combines them: the date from the
 * tail, the branch from the head first. `parse` and `firstBranch` run the same helpers on text the
 * caller already has. The match options are computed once per text and passed to each match on it.
 */
#include "kit/synced_sessions/session_file_meta.hpp"

#include "kit/dates/iso_date.hpp"
#include "kit/files/regular_file.hpp"

#include <QRegularExpression>

#include "kit/text/checked_once.hpp"

#include <sys/stat.h>

namespace velmora::kit::sessions {
namespace {

// Compiled once on first use (thread-safe static initialisation), then only read.
QRegularExpression compiled(const char* pattern) {
  QRegularExpression expression(QString::fromLatin1(pattern));
  expression.optimize();
  return expression;
}

const QRegularExpression& timestampPattern() {
  static const QRegularExpression expression = compiled(R"re("timestamp"\s*:\s*"([^"]+)")re");
  return expression;
}

const QRegularExpression& branchPattern() {
  static const QRegularExpression expression = compiled(R"re("gitBranch"\s*:\s*"([^"]+)")re");
  return expression;
}

const QRegularExpression& codexBranchPattern() {
  // [^{}]*? keeps the search inside the "git" object itself: a nested object before "branch" stops
  // the match, so {"git":{"remote":{},"branch":"dev"}} gives nothing.
  static const QRegularExpression expression = compiled(R"re("git"\s*:\s*\{[^{}]*?"branch"\s*:\s*"([^"]+)")re");
  return expression;
}


std::optional<QString> firstCapture(const QRegularExpression& expression, QStringView text, QRegularExpression::MatchOptions options) {
  const QRegularExpressionMatch match = expression.match(text, 0, QRegularExpression::NormalMatch, options);
  if (!match.hasMatch() || match.capturedLength(1) == 0) return std::nullopt;
  return match.captured(1);
}

std::optional<QDateTime> modificationTime(int fd) {
  struct stat status{};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  // Seconds and nanoseconds are joined as milliseconds: 5 s and 678,900,000 ns give 5678.
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000,
                                        Qt::UTC);
}

SessionFileMeta parseText(QStringView tail, QRegularExpression::MatchOptions options) {
  SessionFileMeta meta;
  for (auto matches = timestampPattern().globalMatch(tail, 0, QRegularExpression::NormalMatch, options);
       matches.hasNext();) {
    const auto date = dates::ISODate::parse(matches.next().captured(1));
    // Compares instead of taking the last match, as lines need not be in time order. Stamps that
    // do not parse are skipped.
    if (date && (!meta.lastActivity || *date > *meta.lastActivity)) meta.lastActivity = date;
  }
  for (auto matches = branchPattern().globalMatch(tail, 0, QRegularExpression::NormalMatch, options);
       matches.hasNext();) {
    const QRegularExpressionMatch match = matches.next();
    // Each match overwrites the one before, so the last branch stays. An empty value does not
    // match the pattern and leaves the earlier branch in place.
    meta.branch = match.capturedLength(1) > 0 ? std::optional(match.captured(1)) : std::nullopt;
  }
  return meta;
}

std::optional<QString> firstBranchOf(QStringView text, QRegularExpression::MatchOptions options) {
  if (auto branch = firstCapture(branchPattern(), text, options)) return branch;
  return firstCapture(codexBranchPattern(), text, options);
}

}  // namespace

SessionFileMeta SessionFileMeta::parse(QStringView tail) { return parseText(tail, text::checkedOnce(tail)); }

std::optional<QString> SessionFileMeta::firstBranch(QStringView text) { return firstBranchOf(text, text::checkedOnce(text)); }

SessionFileMeta SessionFileMeta::read(const QString& path, qint64 tailBytes, qint64 headBytes) {
  auto opened = files::openRegularFile(path);
  if (!opened) return {};
  QFile& file = **opened;
  const QString head = QString::fromUtf8(file.read(std::max<qint64>(headBytes, 0)));
  const qint64 end = std::max<qint64>(file.size(), 0);
  // With 1000 bytes and a tail of 80, reading resumes at 920. A file no longer than the tail is
  // read again from 0, so both windows then overlap.
  file.seek(end > tailBytes ? end - tailBytes : 0);
  const QString tail = QString::fromUtf8(file.read(std::max<qint64>(tailBytes, 0)));

  SessionFileMeta meta;
  meta.lastActivity = parseText(tail, text::checkedOnce(tail)).lastActivity;
  meta.branch = firstBranchOf(head, text::checkedOnce(head));
  // The fallback takes the first branch of the tail, not the last one that parseText finds.
  if (!meta.branch) meta.branch = firstBranchOf(tail, text::checkedOnce(tail));
  // Asks the open descriptor rather than the path, so the time belongs to the file just read even
  // if the path has since been replaced.
  if (!meta.lastActivity) meta.lastActivity = modificationTime(file.handle());
  return meta;
}

}  // namespace velmora::kit::sessions

/*
 * Turns the program's printed output into values the app can use. Both streams go through the same
 * line splitting and trimming: standard output is searched from the end for the result line,
 * standard error from the start for a message to show. The phrase checks are plain searches in
 * lowered text, so they depend on the program's wording. Decoding a result into a record is left
 * to the `decodeResult` template, instantiated here for the sync report.
 */
#include "kit/cli/cli_output.hpp"

#include "kit/api/scrub.hpp"
#include "kit/cli/decode_result.hpp"
#include "kit/cli/log.hpp"
#include "kit/cli_records/session_show.hpp"
#include "kit/cli_records/sync_report.hpp"
#include "kit/json/parse.hpp"

namespace velmora::kit::cli::CLIOutput {
namespace {

bool isLineBreak(QChar c) {
  switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

// The tab is named separately because Unicode classes it as a control character, not as a space
// separator.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// The phrases must be in lower case already, since only the searched text is lowered by the
// callers.
bool containsAny(const QString& lowered, std::initializer_list<const char16_t*> phrases) {
  for (const char16_t* phrase : phrases) {
    if (lowered.contains(QStringView(phrase))) return true;
  }
  return false;
}

}  // namespace

QStringList splitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  // Runs one step past the last character so that a final piece without a line break is also
  // collected; the size test below keeps that step from reading beyond the text.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isLineBreak(text[i])) continue;
    if (i > start) lines.append(text.mid(start, i - start));
    start = i + 1;  // CR LF gives an empty piece between them, which is dropped
  }
  return lines;
}

QString trimmed(const QString& line) {
  qsizetype begin = 0, end = line.size();
  while (begin < end && isBlank(line[begin])) ++begin;
  while (end > begin && isBlank(line[end - 1])) --end;
  return line.mid(begin, end - begin);
}

CLIOutputResult<QByteArray> lastJSONLine(const QByteArray& standardOutput) {
  const QStringList lines = splitLines(QString::fromUtf8(standardOutput));
  // Searching backwards passes over any plain text printed after the result. Only the opening
  // brace is checked, so a broken line is still returned and its failure shows up in decoding.
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    const QString line = trimmed(*it);
    if (line.startsWith(u'{')) return line.toUtf8();
  }
  return std::unexpected(CLIOutputError::empty());
}

std::optional<QString> firstErrorLine(const QString& standardError) {
  for (const QString& piece : splitLines(standardError)) {
    const QString line = trimmed(piece);
    if (line.isEmpty()) continue;
    // A line that looks like JSON is never shown raw. If it does not parse, is not an object or
    // has no textual "error", the search moves on to the next line.
    if (line.startsWith(u'{')) {
      const QByteArray bytes = line.toUtf8();
      const auto parsed = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      if (!parsed || !parsed->is_object()) continue;
      const auto error = parsed->find("error");
      if (error == parsed->end()) continue;
      const std::optional<QString> message = json::asText(*error);
      if (!message) continue;
      const QStringList messageLines = splitLines(*message);
      // A message that is empty or only line breaks splits into no pieces, so the message itself
      // is used, as `first` needs a non-empty list.
      return api::Scrub::text(messageLines.isEmpty() ? *message : messageLines.first());
    }
    // Cuts the seven characters of the prefix: "error: disk full" is shown as "disk full".
    if (line.startsWith(u"error: ")) return api::Scrub::text(line.mid(7));
    return api::Scrub::text(line);
  }
  return std::nullopt;
}

bool isUnsupported(const QString& standardError) {
  return containsAny(standardError.toLower(), {u"unexpected argument", u"unrecognized subcommand", u"unknown argument"});
}

bool isNotLoggedIn(const QString& text) { return containsAny(text.toLower(), {u"not logged in", u"velmora login"}); }

std::optional<QString> optInHint(const QString& text) {
  const QString lowered = text.toLower();
  // The other phrases count only when the opt-in file is mentioned as well; an opt-in problem with
  // neither wording gives no hint.
  if (!lowered.contains(u"opt-in file")) return std::nullopt;
  if (lowered.contains(u"written by a newer velmora")) {
    return QStringLiteral("Written by a newer velmora. Update Velmora, then Sync Now.");
  }
  if (lowered.contains(u"upgrade the cli")) {
    return QStringLiteral(
        "The velmora CLI this app ran is older than your opt-in file. Update Velmora (it bundles a current CLI), "
        "then Sync Now.");
  }
  return std::nullopt;
}

// Logs the record's name and the place in it where decoding stopped; the value found there is not
// written.
void logDecodingFailure(const std::string& recordName, const json::DecodeFailure& failure) {
  qCWarning(lcCli, "the program's result did not decode as %s at %s", recordName.c_str(),
            failure.path.empty() ? "its top level" : failure.path.c_str());
}

CLIOutputResult<sessions::SessionShow> sessionShow(const QByteArray& standardOutput) {
  return decodeResult<sessions::SessionShow>(standardOutput);
}

// The sync report's record knows nothing of the program's output: its result line is decoded here.
template CLIOutputResult<SyncReport> decodeResult<SyncReport>(const QByteArray&);

}  // namespace velmora::kit::cli::CLIOutput

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <optional>

#include "kit/json/decoded.hpp"

namespace velmora::kit::sessions {
struct SessionShow;
}  // namespace velmora::kit::sessions

// Reads what the command-line program prints: its one result line on standard output,
// its first error line on standard error, and the phrases of its known failures.
namespace velmora::kit::cli {

struct CLIOutputError {
  enum class Kind {
    Empty,                        // no line of standard output begins with "{"
    UnsupportedAllowlistVersion,  // the opt-in file's format version is not one we read
    Decoding,                     // the line or file was not the expected record
  };
  Kind kind = Kind::Empty;
  std::int64_t version = 0;  // only for UnsupportedAllowlistVersion

  static CLIOutputError empty() { return {Kind::Empty, 0}; }
  static CLIOutputError decoding() { return {Kind::Decoding, 0}; }
  static CLIOutputError unsupportedAllowlistVersion(std::int64_t v) { return {Kind::UnsupportedAllowlistVersion, v}; }
  bool operator==(const CLIOutputError&) const = default;
};

template <class T>
using CLIOutputResult = std::expected<T, CLIOutputError>;

namespace CLIOutput {

// The text cut at every line break (LF, VT, FF, CR, CRLF, NEL, LS, PS), empty pieces dropped.
QStringList splitLines(const QString& text);
// Spaces (Unicode space separators) and tabs removed from both ends.
QString trimmed(const QString& line);

// The last line of standard output that begins with "{", trimmed, as UTF-8.
CLIOutputResult<QByteArray> lastJSONLine(const QByteArray& standardOutput);

// The result line decoded as T. Defined in kit/cli/decode_result.hpp, which only .cpp files
// include to instantiate it for a record: the record's own, or cli_output.cpp for the records
// in kit/cli_records, which know nothing of the program's output.
template <class T>
CLIOutputResult<T> decodeResult(const QByteArray& standardOutput);

// The result of `velmora --json logs show <file>`.
CLIOutputResult<sessions::SessionShow> sessionShow(const QByteArray& standardOutput);

// The line of standard error to show, scrubbed; none when there is none.
std::optional<QString> firstErrorLine(const QString& standardError);

// The program rejected its arguments as unknown: it is older than the app.
bool isUnsupported(const QString& standardError);
// The text says the program is not signed in.
bool isNotLoggedIn(const QString& text);
// A sentence for the user when the text is about an opt-in file the program cannot read.
std::optional<QString> optInHint(const QString& text);

}  // namespace CLIOutput
}  // namespace velmora::kit::cli

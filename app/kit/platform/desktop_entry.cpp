/*
 * Writes and reads Exec values in two layers. Writing quotes each argument, joins them with spaces
 * and then escapes the whole value; reading undoes the value escapes first, then splits at quotes
 * and spaces, and last halves the percent signs. The order must stay mirrored, or paths with
 * backslashes do not survive the round trip. Reading a file's keys leaves the values escaped, so
 * execArguments can do the undoing itself.
 */
#include "kit/platform/desktop_entry.hpp"

#include <QList>

namespace velmora::kit::platform {
namespace {

bool isReserved(QChar c) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  return reserved.contains(c);
}

// The string escapes of a value: `\s`, `\n`, `\t`, `\r`, `\\`.
QString escapedValue(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString unescapedValue(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const QChar next = text[++i];
    switch (next.unicode()) {
      case 's':
        out += QLatin1Char(' ');
        break;
      case 'n':
        out += QLatin1Char('\n');
        break;
      case 't':
        out += QLatin1Char('\t');
        break;
      case 'r':
        out += QLatin1Char('\r');
        break;
      default:
        out += next;  // "\\" and any other escape: the character itself
    }
  }
  return out;
}

}  // namespace

QString execArgument(const QString& argument) {
  QString text = argument;
  // Doubling does not affect the choice below, as the percent sign is not reserved.
  text.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // An empty argument is written as a pair of quotes; bare, it would vanish between the
  // separators.
  if (!text.isEmpty() && std::none_of(text.begin(), text.end(), isReserved)) return text;
  QString quoted = QStringLiteral("\"");
  for (QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
      quoted += QLatin1Char('\\');
    }
    quoted += c;
  }
  return quoted + QLatin1Char('"');
}

QString execValue(const QStringList& arguments) {
  QStringList parts;
  for (const QString& argument : arguments) parts << execArgument(argument);
  return escapedValue(parts.join(QLatin1Char(' ')));
}

std::optional<QStringList> execArguments(const QString& value) {
  const QString line = unescapedValue(value);
  QStringList arguments;
  QString current;
  // Tells an empty quoted argument from no argument: the opening quote sets it, so a pair of
  // quotes yields an empty string, while repeated spaces yield nothing.
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      // Inside quotes a backslash makes the next character plain, so an escaped quote does not end
      // the argument.
      if (c == QLatin1Char('\\') && i + 1 < line.size()) {
        current += line[++i];
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
    } else if (c == QLatin1Char('"')) {
      quoted = true;
      inArgument = true;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments << current;
  // Done after splitting: 100%% becomes 100%, and a single percent sign is left as it is.
  for (QString& argument : arguments) argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return arguments;
}

QHash<QString, QString> desktopEntryKeys(const QByteArray& file) {
  QHash<QString, QString> keys;
  bool inMainGroup = false;
  for (const QByteArray& raw : file.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      inMainGroup = line == QStringLiteral("[Desktop Entry]");
      continue;
    }
    // Splits at the first equals sign, so a value may contain more. A line with none, or with
    // nothing before it, gives -1 or 0 and is skipped.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!inMainGroup || equals <= 0) continue;
    const QString key = line.first(equals).trimmed();
    if (!keys.contains(key)) keys.insert(key, QStringView(line).sliced(equals + 1).trimmed().toString());
  }
  return keys;
}

}  // namespace velmora::kit::platform

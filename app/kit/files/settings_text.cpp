#include "kit/files/settings_text.hpp"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>

namespace velmora::kit::files {
namespace {

using TextKind = SettingsTextVerdict::Kind;

// Control characters have no place in the file: the app writes them escaped ("\n", "\0").
bool holdsControl(QStringView line) {
  return std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

// A value as the settings reader takes it: a quoted part runs on to its closing quote,
// across line ends, a backslash at its end joins the next line, and ";" outside quotes starts a
// comment to the line's end.
enum class ValueShape { Plain, Comment, RunsOn };

ValueShape valueShape(QStringView value) {
  bool quoted = false;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == u'\\') {
      if (++i == value.size()) return ValueShape::RunsOn;
    } else if (c == u'"') {
      quoted = !quoted;
    } else if (c == u';' && !quoted) {
      return ValueShape::Comment;
    }
  }
  return quoted ? ValueShape::RunsOn : ValueShape::Plain;
}

// "export PATH=…", "readonly NAME=…", "alias ll=…": a line of a shell script, which the settings
// reader would take for a setting named "export PATH". The app never writes a key with a blank
// in it (its writer escapes one as "%20"), so a key that opens with one of the shell's words for
// setting a name is the shell's, not a setting.
bool isShellAssignment(QStringView key) {
  static constexpr std::array<QStringView, 8> words = {u"alias", u"declare", u"export",  u"integer",
                                                       u"local", u"readonly", u"set",    u"typeset"};
  const qsizetype blank = std::find_if(key.begin(), key.end(), [](QChar c) { return c.isSpace(); }) - key.begin();
  if (blank == key.size()) return false;
  return std::find(words.begin(), words.end(), key.first(blank)) != words.end();
}

SettingsTextVerdict lineVerdict(QStringView line, qsizetype number) {
  const auto said = [number](TextKind kind, const char* what) {
    return SettingsTextVerdict{kind, QStringLiteral("line %1 %2").arg(number).arg(QLatin1StringView(what))};
  };
  if (holdsControl(line)) return said(TextKind::NotUnderstood, "holds a control character");
  const QStringView trimmed = line.trimmed();
  if (trimmed.isEmpty()) return {};
  if (trimmed.startsWith(u';') || trimmed.startsWith(u'#')) return said(TextKind::Comments, "is a comment");
  if (trimmed.startsWith(u'[')) {
    if (trimmed.size() > 2 && trimmed.endsWith(u']')) return {};
    return said(TextKind::NotUnderstood, "is neither a section nor a setting");
  }
  const qsizetype equals = trimmed.indexOf(u'=');
  if (equals <= 0 || trimmed.first(equals).trimmed().isEmpty()) {
    return said(TextKind::NotUnderstood, "is neither a section nor a setting");
  }
  if (isShellAssignment(trimmed.first(equals).trimmed())) return said(TextKind::NotUnderstood, "is a shell command");
  switch (valueShape(trimmed.sliced(equals + 1))) {
    case ValueShape::Plain:
      return {};
    case ValueShape::Comment:
      return said(TextKind::Comments, "ends in a comment");
    case ValueShape::RunsOn:
      return said(TextKind::NotUnderstood, "runs on into the next line");
  }
  return {};
}

}  // namespace

SettingsTextVerdict judgeSettingsText(const QByteArray& bytes) {
  if (bytes.contains('\0')) return {TextKind::NotUnderstood, QStringLiteral("it holds NUL bytes")};
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) return {TextKind::NotUnderstood, QStringLiteral("it is not UTF-8 text")};
  SettingsTextVerdict verdict;
  qsizetype number = 0;
  for (QStringView line : QStringView(text).split(u'\n')) {
    ++number;
    if (line.endsWith(u'\r')) line.chop(1);
    const SettingsTextVerdict found = lineVerdict(line, number);
    if (found.kind == TextKind::NotUnderstood) return found;
    if (found.kind == TextKind::Comments && verdict.kind == TextKind::Plain) verdict = found;
  }
  return verdict;
}

}  // namespace velmora::kit::files

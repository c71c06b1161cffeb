// Which settings files the app takes for its own: all it writes, what a careful hand edit
// makes of that, and nothing else.
#include "kit/files/settings_text.hpp"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora::kit::files {
namespace {

using VerdictKind = SettingsTextVerdict::Kind;

// Uses a real QSettings as the writer, so the judge is held to the escaping Qt actually does and
// not to a hand-made sample of it.
TEST(SettingsText, EverythingTheAppWritesIsPlain) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("written.conf"));
  {
    // The inner block matters: QSettings may hold changes in memory, and its destructor writes
    // them out. Read before the block closes, the file could be missing or incomplete.
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("serverURL"), QStringLiteral("https://brain.example/"));
    settings.setValue(QStringLiteral("liveSync"), false);
    // The semicolon, comma and equals sign make the writer quote this value, and it escapes the
    // inner quotes and the backslash. valueShape must skip each escaped character, or the quote
    // count would go wrong and the semicolon would look like a comment.
    settings.setValue(QStringLiteral("words"), QStringLiteral("h\u00e9llo \u26A0 \U0001F600 a;b,c=d \"q\" \\ #x"));
    // Written raw, the line feed would split the setting in two and the NUL would fail the whole
    // file; both pass because the writer escapes them.
    settings.setValue(QStringLiteral("controls"), QStringLiteral("a\nb\tc\rd") + QChar(0) + QChar(1));
    settings.setValue(QStringLiteral("spaced"), QStringLiteral("  both ends  "));
    settings.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b c")});
    settings.setValue(QStringLiteral("bytes"), QByteArray("\0\1\xff", 3));
    settings.setValue(QStringLiteral("updates.lastChecked"), QDateTime::fromSecsSinceEpoch(1700000000));
    // A slash in a key separates groups, so this setting lands under a section header of its own,
    // as runner/model does below.
    settings.setValue(QStringLiteral("workspaces.https://brain.example"), QStringLiteral("[{\"id\":\"w1\"}]"));
    // The writer percent-escapes the blanks, the equals sign and the semicolon, so the first "="
    // on the line is still the one that ends the key.
    settings.setValue(QStringLiteral("a key = with; marks#"), 5);
    // Stored as "export%20PATH", this key has no blank left, so isShellAssignment lets it through.
    // The same words typed by hand with a real blank are refused in the next test.
    settings.setValue(QStringLiteral("export PATH"), QStringLiteral("/usr/bin:$PATH"));
    settings.setValue(QStringLiteral("runner/model"), QStringLiteral("sonnet"));
    settings.setValue(QStringLiteral("nothing"), QVariant());
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A default verdict is Plain with an empty reason, and the comparison covers both. The file's
  // text is printed on failure, as the reason gives only a line number.
  EXPECT_EQ(judgeSettingsText(bytes), SettingsTextVerdict{}) << bytes.toStdString();
}

TEST(SettingsText, HandEditsAreTakenAndEverythingElseIsNot) {
  const struct {
    const char* name;
    // A plain literal converts only up to its first NUL, so the NUL row passes its length: 4 bytes
    // for "a=1" and its line end, 1 for the NUL, 1 for a line end and 4 for "b=2" and its own make
    // 10.
    QByteArray bytes;
    // Empty braces mean Plain with no reason. Otherwise the reason must match word for word, line
    // number included, counting from 1 with blank lines counted too.
    SettingsTextVerdict verdict;
  } cases[] = {
      {"empty", "", {}},
      {"blank lines and spaces", "\n[General]\n\n  liveSync = false  \n\t\nserverURL=https://x.example\n", {}},
      {"Windows line ends", "[General]\r\nliveSync=false\r\n", {}},
      {"a byte order mark", "\xef\xbb\xbfliveSync=false\n", {}},
      {"no line end at the end", "liveSync=false", {}},
      {"an empty value", "cliPath=\n", {}},
      {"a quoted semicolon", "a=\"x;y\"\n", {}},
      {"an escaped quote", "a=x\\\"y\n", {}},
      {"a comment line", "liveSync=false\n; mine\nautoSync=true\n", {VerdictKind::Comments, "line 2 is a comment"}},
      {"a hash line", "# mine\nliveSync=false\n", {VerdictKind::Comments, "line 1 is a comment"}},
      {"a comment after a value", "liveSync=false ; off for now\n", {VerdictKind::Comments, "line 1 ends in a comment"}},
      {"junk after good lines", "[General]\nliveSync=false\nthis is not a setting\n",
       {VerdictKind::NotUnderstood, "line 3 is neither a section nor a setting"}},
      {"a section left open", "[General\nliveSync=false\n", {VerdictKind::NotUnderstood, "line 1 is neither a section nor a setting"}},
      {"text after a section", "[General] x\n", {VerdictKind::NotUnderstood, "line 1 is neither a section nor a setting"}},
      {"no key", " = x\n", {VerdictKind::NotUnderstood, "line 1 is neither a section nor a setting"}},
      {"a quote left open", "a=\"x\nb=1\n", {VerdictKind::NotUnderstood, "line 1 runs on into the next line"}},
      {"a line joined to the next", "a=x\\\nb=1\n", {VerdictKind::NotUnderstood, "line 1 runs on into the next line"}},
      {"a control character", "a=x\x01y\n", {VerdictKind::NotUnderstood, "line 1 holds a control character"}},
      {"a lone carriage return", "a=x\ry\n", {VerdictKind::NotUnderstood, "line 1 holds a control character"}},
      {"a NUL byte", QByteArray("a=1\n\0\nb=2\n", 10), {VerdictKind::NotUnderstood, "it holds NUL bytes"}},
      {"not UTF-8", "a=caf\xe9\n", {VerdictKind::NotUnderstood, "it is not UTF-8 text"}},
      {"an overlong encoding", "a=\xc0\xaf\n", {VerdictKind::NotUnderstood, "it is not UTF-8 text"}},
      {"a comment does not excuse junk", "; mine\njunk\n", {VerdictKind::NotUnderstood, "line 2 is neither a section nor a setting"}},
      {"a shell script", "#!/bin/sh\nrm -rf \"$HOME/x\"\n", {VerdictKind::NotUnderstood, "line 2 is neither a section nor a setting"}},
      {"a shell script of exports", "export PATH=/usr/local/bin:$PATH\nexport EDITOR=vi\n",
       {VerdictKind::NotUnderstood, "line 1 is a shell command"}},
      {"an export after settings", "[General]\nliveSync=false\n  export\tPATH=\"$HOME/bin\"\n",
       {VerdictKind::NotUnderstood, "line 3 is a shell command"}},
      {"a shell alias", "alias ll='ls -l'\n", {VerdictKind::NotUnderstood, "line 1 is a shell command"}},
      {"a key with a blank the app never writes", "my key=1\n[General]\nliveSync=false\n", {}},
      {"keys that only begin like the shell's words", "exported=1\nexport.path=2\nsetting=3\n", {}},
  };
  for (const auto& c : cases) {
    // Names the row in any failure below, since all rows share the same two checks.
    SCOPED_TRACE(c.name);
    const SettingsTextVerdict verdict = judgeSettingsText(c.bytes);
    // Kind and reason are checked apart, so a wrong reason under the right kind shows up as just
    // that.
    EXPECT_EQ(verdict.kind, c.verdict.kind);
    EXPECT_EQ(verdict.why, c.verdict.why);
  }
}

}  // namespace
}  // namespace velmora::kit::files

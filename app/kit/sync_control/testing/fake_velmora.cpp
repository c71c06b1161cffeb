/*
 * Writes a shell script and talks to it through files in one folder, so a test and the processes
 * it causes need no other channel. `answer()` and `hold()` leave files that the script reads when
 * it is called; the script appends to `calls`, `pids`, `env` and `done`, which the query methods
 * parse. Answers must be in place before the call they are meant for.
 */
#include "kit/sync_control/testing/fake_velmora.hpp"

#include <QDir>
#include <QFile>

namespace velmora::kit::testing {
namespace {

// The word is the second argument, or the third after `logs`: `--json logs allow` gives `allow`.
// Standard error is written before the hold and standard output after it, so a test can see a held
// call's errors. The short sleep matters because the shell runs a trap once the current command
// ends. The trap resets itself and signals the process again, so the caller sees a death by
// SIGTERM and not an exit.
constexpr const char* kScript = R"sh(#!/bin/sh
d=$(cd "$(dirname "$0")" && pwd)
w=$2
[ "$w" = logs ] && w=$3
# Numbered before the call is written down: a test that saw the call may start the next one.
n=$(cat "$d/count.$w" 2>/dev/null || echo 0); n=$((n+1)); echo "$n" > "$d/count.$w"
a="$d/answers/$w.$n"; [ -d "$a" ] || a="$d/answers/$w"
# Ready for SIGTERM before a test can see the call.
[ -s "$a/term_out" ] && trap 'cat "$a/term_out"; trap - TERM; kill -TERM $$' TERM
# Each record is one write: calls that run side by side must not splice their lines.
call=$(printf '%s|' "$@"); printf '%s\n' "$call" >> "$d/calls"
printf '%s %s\n' "$w" "$$" >> "$d/pids"
vars=$(env | grep '^VELMORA_' | sort | tr '\n' ' '); printf '%s %s\n' "$w" "$vars" >> "$d/env"
[ -f "$a/err" ] && cat "$a/err" >&2
while [ -f "$d/hold.$w" ]; do sleep 0.02; done
[ -f "$a/out" ] && cat "$a/out"
echo "$w" >> "$d/done"
[ -s "$a/signal" ] && kill -"$(cat "$a/signal")" $$
[ -f "$a/status" ] && exit "$(cat "$a/status")"
exit 0
)sh";

// Ends the test program on failure, since a missing file would silently change what the script
// does.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
}

}  // namespace

FakeVelmora::FakeVelmora(QString folder) : folder_(std::move(folder)), path_(folder_ + QStringLiteral("/velmora")) {
  QDir().mkpath(folder_ + QStringLiteral("/answers"));
  writeBytes(path_, kScript);
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Call 2 of `sync` goes to "answers/sync.2", call 0 to "answers/sync". All five files are
// rewritten, so nothing of an earlier answer remains.
void FakeVelmora::answer(const QString& word, const Answer& answer, int call) const {
  const QString dir = folder_ + QStringLiteral("/answers/") + word + (call > 0 ? u'.' + QString::number(call) : QString());
  QDir().mkpath(dir);
  writeBytes(dir + QStringLiteral("/out"), answer.out);
  writeBytes(dir + QStringLiteral("/err"), answer.err);
  writeBytes(dir + QStringLiteral("/status"), QByteArray::number(answer.status));
  // An empty file means no signal: the script acts on it only when it has content.
  writeBytes(dir + QStringLiteral("/signal"), answer.signal ? QByteArray::number(answer.signal) : QByteArray());
  writeBytes(dir + QStringLiteral("/term_out"), answer.outOnTerm);
}

void FakeVelmora::hold(const QString& word) const { writeBytes(folder_ + QStringLiteral("/hold.") + word, {}); }

void FakeVelmora::release(const QString& word) const { QFile::remove(folder_ + QStringLiteral("/hold.") + word); }

// A file not yet written gives an empty list, which reads as no calls so far.
QStringList FakeVelmora::lines(const QString& file) const {
  QFile in(folder_ + u'/' + file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList FakeVelmora::calls() const { return lines(QStringLiteral("calls")); }

QStringList FakeVelmora::finished() const { return lines(QStringLiteral("done")); }

QStringList FakeVelmora::calls(const QString& word) const {
  QStringList found;
  for (const QString& call : calls()) {
    const QStringList parts = call.split(u'|');
    // Must pick the word as the script does. `value()` gives an empty string past the end, so a
    // call with few arguments is harmless.
    const QString command = parts.value(1) == u"logs" ? parts.value(2) : parts.value(1);
    if (command == word) found << call;
  }
  return found;
}

int FakeVelmora::running(const QString& word) const {
  int count = 0;
  for (const QString& line : lines(QStringLiteral("pids"))) {
    const QStringList parts = line.split(u' ');
    if (parts.value(0) != word) continue;
    // Gone, or ended and waiting to be reaped, is not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(parts.value(1)));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // The state letter stands two characters after the closing parenthesis of the process name:
    // "12 (sh) Z 1" gives "Z". The last parenthesis is searched because the name may contain one
    // itself.
    if (text.mid(text.lastIndexOf(')') + 2, 1) != "Z") ++count;
  }
  return count;
}

QStringList FakeVelmora::environments(const QString& word) const {
  QStringList found;
  for (const QString& line : lines(QStringLiteral("env"))) {
    // The space keeps a longer word with the same beginning out. A call without such variables
    // still adds an empty entry.
    if (line.startsWith(word + u' ')) found << line.mid(word.size() + 1).trimmed();
  }
  return found;
}

}  // namespace velmora::kit::testing

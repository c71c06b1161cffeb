// The recent-sessions page's local work on the corpus of bench/sync/gen_corpus.py
// (10,000 transcripts; `gen_corpus.py /tmp/velmora-kit-corpus --large-mib 1`, or the
// folder in VELMORA_KIT_CORPUS): the index scan, one metadata read, and the rows of a
// 10,000-session report that needs no transcript read.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <cstdlib>
#include <vector>

#include "kit/sessions/repo_name.hpp"
#include "kit/sessions/session_file_index.hpp"
#include "kit/sessions/session_file_meta.hpp"
#include "kit/sessions/session_row.hpp"

namespace {

using namespace velmora::kit;

QString corpus() {
  const char* folder = std::getenv("VELMORA_KIT_CORPUS");
  return QString::fromLocal8Bit(folder != nullptr ? folder : "/tmp/velmora-kit-corpus");
}

QString claudeRoot() { return corpus() + QStringLiteral("/home/.claude/projects"); }
QString codexRoot() { return corpus() + QStringLiteral("/home/.codex/sessions"); }

// Marks the benchmark as failed when the Claude folder is missing. SkipWithError() does not leave
// the function, so callers must return on false.
bool haveCorpus(benchmark::State& state) {
  if (QDir(claudeRoot()).exists()) return true;
  state.SkipWithError("no corpus: run bench/sync/gen_corpus.py /tmp/velmora-kit-corpus --large-mib 1");
  return false;
}

void Scan(benchmark::State& state) {
  if (!haveCorpus(state)) return;
  // DoNotOptimize keeps the compiler from discarding a scan whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(sessions::SessionFileIndex::scan(claudeRoot(), codexRoot()));
  // This extra scan runs after the timed loop, so counting the files does not add to the result.
  state.counters["files"] = static_cast<double>(sessions::SessionFileIndex::scan(claudeRoot(), codexRoot()).paths().size());
}
BENCHMARK(Scan)->Unit(benchmark::kMillisecond);

// One file an iteration, round the whole corpus.
void ReadMeta(benchmark::State& state) {
  if (!haveCorpus(state)) return;
  const auto index = sessions::SessionFileIndex::scan(claudeRoot(), codexRoot());
  // Copied into a vector so that the timed loop can reach a file by position without walking the
  // index.
  std::vector<QString> files(index.paths().cbegin(), index.paths().cend());
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sessions::SessionFileMeta::read(files[next], 65536, 65536));
    // Wraps to the first file after the last: with 10,000 files, 9,999 is followed by 0. Spreading
    // the reads avoids timing one file over and over.
    next = (next + 1) % files.size();
  }
}
BENCHMARK(ReadMeta)->Unit(benchmark::kMicrosecond);

// Builds a report from the real index keys and made-up details, then times only the making of its
// rows.
void Rows(benchmark::State& state) {
  if (!haveCorpus(state)) return;
  const auto index = sessions::SessionFileIndex::scan(claudeRoot(), codexRoot());
  cli::SyncReport report;
  sessions::SessionLedger ledger;
  int n = 0;
  for (auto it = index.paths().cbegin(); it != index.paths().cend(); ++it, ++n) {
    const QString key = it.key();
    cli::SyncedSession session;
    // The key is split at its first slash and the rest stays whole: "a/b/c" gives agent "a" and
    // session id "b/c".
    session.agent = key.section(u'/', 0, 0);
    session.sessionId = key.section(u'/', 1);
    // Spreads the sessions over 20 repositories with two-digit names: n = 27 gives "repo-07".
    session.repo = corpus() + QStringLiteral("/work/repo-%1").arg(n % 20, 2, 10, QLatin1Char('0'));
    // One session in seven is skipped, beginning with the first: n = 0, 7, 14.
    session.status = n % 7 == 0 ? QStringLiteral("skipped") : QStringLiteral("uploaded");
    // The day runs from 01 to 28, so the date is valid for any n: n = 30 gives 1 + 2, day "03".
    session.endedAt = QStringLiteral("2025-09-%1T10:00:00.123Z").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    session.branch = QStringLiteral("main");
    report.sessions.push_back(std::move(session));
  }
  cli::SyncReport synced = report;
  // The ledger learns just the first half of the sessions, so the rows cover both recorded and
  // unrecorded ones.
  synced.sessions.resize(synced.sessions.size() / 2);
  ledger.record(synced, QDateTime::currentDateTimeUtc());
  // Stands in for the metadata reader with an empty result, which keeps transcript reads out of
  // the timing.
  const auto noMeta = [](const QString&) { return sessions::SessionFileMeta{}; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sessions::SessionRow::rows(report, ledger, index, noMeta, QDir::homePath(), sessions::RepoName::hasGitEntry, {}));
  }
  state.counters["sessions"] = static_cast<double>(report.sessions.size());
}
BENCHMARK(Rows)->Unit(benchmark::kMillisecond);

}  // namespace

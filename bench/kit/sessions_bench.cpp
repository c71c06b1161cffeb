// The recent-sessions page's local work on the corpus of bench/sync/gen_corpus.py
// (10,000 transcripts; `gen_corpus.py /tmp/velmora-kit-corpus --large-mib 1`, or the
// folder in VELMORA_KIT_CORPUS): the index scan, one metadata read, and the rows of a
// 10,000-session report that needs no transcript read. Without a corpus: publishing
// 10,000 rows, one filter keystroke over them, and a transcript of 5,000 turns.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <cstdlib>
#include <vector>

#include "kit/cli_records/session_show.hpp"
#include "kit/synced_sessions/repo_name.hpp"
#include "kit/synced_sessions/repo_summary.hpp"
#include "kit/synced_sessions/session_file_index.hpp"
#include "kit/synced_sessions/session_file_meta.hpp"
#include "kit/synced_sessions/session_row.hpp"
#include "kit/this_computer/session_filter.hpp"
#include "kit/this_computer/session_rows_model.hpp"
#include "kit/this_computer/transcript_model.hpp"

namespace {

using namespace velmora::kit;

QString corpus() {
  const char* folder = std::getenv("VELMORA_KIT_CORPUS");
  return QString::fromLocal8Bit(folder != nullptr ? folder : "/tmp/velmora-kit-corpus");
}

QString claudeRoot() { return corpus() + QStringLiteral("/home/.claude/projects"); }
QString codexRoot() { return corpus() + QStringLiteral("/home/.codex/sessions"); }

bool haveCorpus(benchmark::State& state) {
  if (QDir(claudeRoot()).exists()) return true;
  state.SkipWithError("no corpus: run bench/sync/gen_corpus.py /tmp/velmora-kit-corpus --large-mib 1");
  return false;
}

void Scan(benchmark::State& state) {
  if (!haveCorpus(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(sessions::SessionFileIndex::scan(claudeRoot(), codexRoot()));
  state.counters["files"] = static_cast<double>(sessions::SessionFileIndex::scan(claudeRoot(), codexRoot()).paths().size());
}
BENCHMARK(Scan)->Unit(benchmark::kMillisecond);

// One file an iteration, round the whole corpus.
void ReadMeta(benchmark::State& state) {
  if (!haveCorpus(state)) return;
  const auto index = sessions::SessionFileIndex::scan(claudeRoot(), codexRoot());
  std::vector<QString> files(index.paths().cbegin(), index.paths().cend());
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sessions::SessionFileMeta::read(files[next], 65536, 65536));
    next = (next + 1) % files.size();
  }
}
BENCHMARK(ReadMeta)->Unit(benchmark::kMicrosecond);

void Rows(benchmark::State& state) {
  if (!haveCorpus(state)) return;
  const auto index = sessions::SessionFileIndex::scan(claudeRoot(), codexRoot());
  cli::SyncReport report;
  sessions::SessionLedger ledger;
  int n = 0;
  for (auto it = index.paths().cbegin(); it != index.paths().cend(); ++it, ++n) {
    const QString key = it.key();
    cli::SyncedSession session;
    session.agent = key.section(u'/', 0, 0);
    session.sessionId = key.section(u'/', 1);
    session.repo = corpus() + QStringLiteral("/work/repo-%1").arg(n % 20, 2, 10, QLatin1Char('0'));
    session.status = n % 7 == 0 ? QStringLiteral("skipped") : QStringLiteral("uploaded");
    session.endedAt = QStringLiteral("2025-09-%1T10:00:00.123Z").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    session.branch = QStringLiteral("main");
    report.sessions.push_back(std::move(session));
  }
  cli::SyncReport synced = report;
  synced.sessions.resize(synced.sessions.size() / 2);
  ledger.record(synced, QDateTime::currentDateTimeUtc());
  const auto noMeta = [](const QString&) { return sessions::SessionFileMeta{}; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sessions::SessionRow::rows(report, ledger, index, noMeta, QDir::homePath(), sessions::RepoName::hasGitEntry, {}));
  }
  state.counters["sessions"] = static_cast<double>(report.sessions.size());
}
BENCHMARK(Rows)->Unit(benchmark::kMillisecond);

// A report of `count` sessions over 40 repositories that names each one's file, branch and
// end, so building its rows reads nothing.
cli::SyncReport syntheticReport(int count) {
  cli::SyncReport report;
  for (int n = 0; n < count; ++n) {
    cli::SyncedSession session;
    session.agent = n % 3 == 0 ? QStringLiteral("codex") : QStringLiteral("claude_code");
    session.sessionId = QStringLiteral("session-%1").arg(n);
    session.repo = QStringLiteral("/work/Repo-%1").arg(n % 40);
    session.status = n % 7 == 0 ? QStringLiteral("skipped") : QStringLiteral("would_upload");
    session.endedAt = QStringLiteral("2025-09-%1T10:%2:00Z").arg(1 + n % 28, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
    session.branch = QStringLiteral("feature/%1").arg(n % 97);
    session.file = QStringLiteral("/nowhere/%1.jsonl").arg(n);
    report.sessions.push_back(std::move(session));
  }
  return report;
}

struct PublishedRows {
  cli::SyncReport report = syntheticReport(10'000);
  std::vector<sessions::SessionRow> rows = sessions::SessionRow::rows(
      report, {}, {}, [](const QString&) { return sessions::SessionFileMeta{}; }, QStringLiteral("/home/me"),
      [](const QString&) { return true; }, {});
  std::vector<QString> allowed{QStringLiteral("/work/Repo-1"), QStringLiteral("/work/Repo-2")};
};

// What the sessions model does on the main thread once a load's rows arrive: the repository
// summaries, the picker's names, and the filtered rows handed to the table's model.
void PublishTenThousandRows(benchmark::State& state) {
  const PublishedRows input;
  this_computer::SessionRowsModel table;
  for (auto _ : state) {
    auto repos = sessions::RepoSummary::summarise(input.report.sessions, input.allowed, QStringLiteral("/home/me"));
    auto names = this_computer::projectNames(input.rows);
    table.show(&input.rows, this_computer::filteredPositions(input.rows, {}));
    benchmark::DoNotOptimize(repos);
    benchmark::DoNotOptimize(names);
  }
  state.counters["rows"] = static_cast<double>(table.rowCount());
}
BENCHMARK(PublishTenThousandRows)->Unit(benchmark::kMillisecond);

// One key typed into the filter field: the rows kept, handed to the table's model.
void FilterKeystroke(benchmark::State& state) {
  const PublishedRows input;
  this_computer::SessionRowsModel table;
  const QString typed = QStringLiteral("feature/4");
  int length = 1;
  for (auto _ : state) {
    this_computer::SessionFilter filter;
    filter.search = typed.left(length);
    table.show(&input.rows, this_computer::filteredPositions(input.rows, filter));
    length = length % typed.size() + 1;
  }
  state.counters["rows"] = static_cast<double>(input.rows.size());
}
BENCHMARK(FilterKeystroke)->Unit(benchmark::kMillisecond);

// A shown session of 5,000 turns, every other one with a tool call, handed to the transcript
// model, and the first screenful of its rows read.
void TranscriptOfFiveThousandTurns(benchmark::State& state) {
  sessions::SessionShow show;
  show.redacted = 3;
  sessions::SessionRecord record;
  record.agent = QStringLiteral("claude_code");
  record.models = {QStringLiteral("model-a")};
  for (int n = 0; n < 5'000; ++n) {
    sessions::SessionRecord::Turn turn;
    turn.role = n % 2 == 0 ? QStringLiteral("user") : QStringLiteral("assistant");
    turn.at = QStringLiteral("2025-09-01T10:00:00Z");
    turn.model = n % 2 == 0 ? std::nullopt : std::optional<QString>(n % 10 == 1 ? QStringLiteral("model-b") : QStringLiteral("model-a"));
    turn.text = QStringLiteral("Turn %1 says a few words about the change under way.").arg(n);
    if (n % 2 == 1) {
      sessions::SessionRecord::ToolCall call;
      call.name = QStringLiteral("Bash");
      call.input = QStringLiteral("ls -la");
      call.output = QStringLiteral("a\nb\nc\n");
      turn.calls.push_back(std::move(call));
    }
    turn.id = n;
    record.turns.push_back(std::move(turn));
  }
  show.record = std::move(record);
  this_computer::TranscriptModel model;
  for (auto _ : state) {
    model.setShow(show);
    for (int row = 0; row < 20; ++row)
      benchmark::DoNotOptimize(model.data(model.index(row), this_computer::TranscriptModel::TurnRole));
  }
  state.counters["turns"] = static_cast<double>(model.rowCount());
}
BENCHMARK(TranscriptOfFiveThousandTurns)->Unit(benchmark::kMillisecond);

}  // namespace

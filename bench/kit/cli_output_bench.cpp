/*
 * Times the two ways output of the command line tool is read: one large report decoded from a
 * finished run, and many small event lines split and parsed in turn. Both inputs are generated
 * before the timed loop, so only splitting, decoding and parsing are measured.
 */
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <string>

#include "kit/cli/cli_output.hpp"
#include "kit/cli/line_splitter.hpp"
#include "kit/cli_records/sync_report.hpp"
#include "kit/runner/runner_event.hpp"

namespace {

using namespace velmora::kit;

// The report line of a sync run that looked at `sessions` sessions, after progress lines.
QByteArray syncOutput(int sessions) {
  std::string line = R"({"scanned":)" + std::to_string(sessions) + R"(,"uploaded":3,"notes":{"written":3},"sessions":[)";
  for (int i = 0; i < sessions; ++i) {
    if (i > 0) line += ',';
    line += R"({"agent":"claude_code","session_id":"s)" + std::to_string(i) +
            R"(","repo":"~/code/app","models":["sonnet"],"turns":40,"tool_calls":12,"status":"unchanged",)"
            R"("totals":{"input_tokens":1000,"output_tokens":200,"cost_usd":0.12},"started_at":"2026-01-02T03:04:05Z",)"
            R"("file":"/home/me/.claude/projects/app/s.jsonl","workspace":"default"})";
  }
  line += "]}";
  // The progress lines come first, so the decoder has to get past text that is not JSON to reach
  // the report.
  return QByteArray("scanning 12 folders\nreading transcripts\n") + QByteArray::fromStdString(line) + "\n";
}

void BM_SyncReportFromOutput(benchmark::State& state) {
  const QByteArray output = syncOutput(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto report = cli::CLIOutput::decodeResult<cli::SyncReport>(output);
    benchmark::DoNotOptimize(report);
  }
  // The byte count covers the progress lines too. Similar throughput at 100 and 5000 sessions
  // means the cost grows in step with the size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * output.size());
}
BENCHMARK(BM_SyncReportFromOutput)->Arg(100)->Arg(5000);

// Runner event lines as they stream in, split and parsed one by one.
void BM_RunnerEventLines(benchmark::State& state) {
  QByteArray chunk;
  for (int i = 0; i < 1000; ++i) {
    chunk += R"({"event":"claimed","job":"j)" + QByteArray::number(i) + R"(","kind":"answer","agent":"claude"})" "\n";
    // The newline sits in an ordinary literal because a raw one would keep the backslash and the n
    // as two characters.
    chunk += R"({"completion_tokens":7,"event":"done","job":"j)" + QByteArray::number(i) +
             R"(","kind":"answer","prompt_tokens":1200,"seconds":2.5})" "\n";
  }
  for (auto _ : state) {
    // A new splitter for each pass means nothing is carried over from the last one. The chunk ends
    // in a newline, so no partial line is left.
    cli::LineSplitter splitter;
    for (const QString& line : splitter.feed(chunk)) benchmark::DoNotOptimize(runner::parseRunnerEvent(line));
  }
  // The chunk holds 1000 claimed and 1000 done lines, hence 2000 items a pass; change both
  // together.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_RunnerEventLines);

}  // namespace

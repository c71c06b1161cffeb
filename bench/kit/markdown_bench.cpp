// Markdown blocks and wiki links of a generated page holding every block kind and
// 10,000 wiki links per MiB; a 4 MiB page shows the cost grows linearly.
#include <benchmark/benchmark.h>

#include <QString>

#include "kit/markdown/inline_markdown.hpp"
#include "kit/markdown/markdown.hpp"
#include "kit/markdown/markdown_block_model.hpp"
#include "kit/markdown/testing/bench_page.hpp"

namespace {

using velmora::kit::testing::markdownBenchPage;

void Blocks(benchmark::State& state) {
  const QString text = markdownBenchPage(state.range(0) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(velmora::kit::markdown::Markdown::blocks(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(Blocks)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void LinkWikilinks(benchmark::State& state) {
  const QString text = markdownBenchPage(state.range(0) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(velmora::kit::markdown::Markdown::linkWikilinks(text));
  state.SetBytesProcessed(state.iterations() * text.size());
  state.counters["links"] = static_cast<double>(text.count(QStringLiteral("[[")));
}
BENCHMARK(LinkWikilinks)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// What the Markdown view's model does with a new text: blocks, then every inline text.
void BlockModel(benchmark::State& state) {
  const QString text = markdownBenchPage(state.range(0) << 20);
  for (auto _ : state) {
    velmora::kit::markdown::MarkdownBlockModel model;
    model.setMarkdown(text);
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BlockModel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Runs of one marker, the shape a quadratic pairing search chokes on: 100 KiB and 400 KiB
// should differ by four times.
void InlineMarkerRuns(benchmark::State& state) {
  const QChar marker = state.range(1) ? QChar(u'`') : QChar(u'*');
  QString text;
  for (qsizetype i = 0; text.size() < state.range(0) << 10; ++i)
    text += QString(1 + i % 7, marker) + u' ';
  for (auto _ : state) benchmark::DoNotOptimize(velmora::kit::markdown::InlineMarkdown::richText(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(InlineMarkerRuns)->Args({100, 0})->Args({400, 0})->Args({100, 1})->Args({400, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Throughput of redaction over transcript-like text, and the time of each 1 MiB input
// built to slow careless detectors down.
#include <benchmark/benchmark.h>

#include <velmora_redact/redact.hpp>

#include "../cli/redact/src/samples.hpp"

namespace {

namespace samples = velmora_redact::samples;

void run(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto result = velmora_redact::redact(text, false);
    if (!result) {
      state.SkipWithError(result.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(result->text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

constexpr std::size_t kSize = velmora_redact::kMaxInputBytes;

void BM_Prose(benchmark::State& state) { run(state, samples::prose(kSize)); }
void BM_CodeAndToolOutput(benchmark::State& state) { run(state, samples::code_and_tool_output(kSize)); }
void BM_JsonSession(benchmark::State& state) { run(state, samples::json_session(kSize)); }
BENCHMARK(BM_Prose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeAndToolOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonSession)->Unit(benchmark::kMillisecond);

// Many small strings, as the reading pipeline calls it once per field of a record.
void BM_ShortFields(benchmark::State& state) {
  const std::string field = "Ran the tests in /home/dev/app: 42 passed, 0 failed (1.8 s).";
  for (auto _ : state) benchmark::DoNotOptimize(velmora_redact::redact(field, false));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(field.size()));
}
BENCHMARK(BM_ShortFields);

const bool kAdversarialRegistered = [] {
  for (auto& [name, text] : samples::adversarial()) {
    benchmark::RegisterBenchmark(("BM_Adversarial/" + name).c_str(),
                                 [text = std::move(text)](benchmark::State& state) { run(state, text); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

// Throughput of redaction over transcript-like text, the time of each 1 MiB input built to
// slow careless detectors down, and the cost of moving a clip's cuts out of the secrets they
// run through beside that of redacting the same text whole.
#include <benchmark/benchmark.h>

#include <velmora_redact/redact.hpp>

#include <velmora_redact/samples.hpp>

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
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

// 1 MiB texts shaped to make a careless cut slow, each cut twice in the middle, 4 KiB apart
// (a clip that leaves out the middle), and redacted whole for comparison.
std::string base64_lines(std::size_t size) {
  std::string out;
  out.reserve(size + 65);
  for (unsigned line = 0; out.size() < size; ++line) out += samples::random_run(kBase64, 64, line) + "\n";
  return out;
}

std::string exact(std::string text) {
  text.resize(kSize, '\n');
  return text;
}

const bool kCutsRegistered = [] {
  const std::pair<std::string, std::string> shapes[] = {
      {"prose", exact(samples::prose(kSize))},
      {"chained_jwt_pieces", exact(samples::fill("ey" "JhbGciOiJIUzI1NiJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIn0.", kSize))},
      {"one_line_of_A", std::string(kSize, 'A')},
      {"base64_one_line", samples::random_run(kBase64, kSize, 3)},
      {"base64_lines", exact(base64_lines(kSize))},
      {"begin_without_end", exact("-----BEGIN RSA " "PRIVATE KEY-----\n" + base64_lines(kSize))},
  };
  for (const auto& [name, text] : shapes) {
    benchmark::RegisterBenchmark(("BM_Cut/" + name).c_str(), [text = text](benchmark::State& state) {
      const velmora_redact::Cut middle{text.size() / 2 - 2048, text.size() / 2 + 2048};
      for (auto _ : state) benchmark::DoNotOptimize(velmora_redact::cut_around_secrets(text, middle));
      state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_RedactWhole/" + name).c_str(),
                                 [text = text](benchmark::State& state) { run(state, text); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

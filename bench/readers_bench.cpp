// Reading large generated transcripts into capped records: throughput on one core and the
// process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "logs/cap/cap.hpp"
#include "logs/claude/collect.hpp"
#include "logs/codex/collect.hpp"

namespace {

using velmora::logs::SessionRecord;

// Both sizes are lower bounds for the files: generated() adds whole exchanges until the total
// reaches them, so a file runs over by less than one exchange.
constexpr std::uint64_t kClaudeBytes = 500ull << 20;
constexpr std::uint64_t kCodexBytes = 200ull << 20;

// Deterministic filler text with the escapes real transcripts carry (newlines, quotes, tabs).
std::string filler(std::size_t bytes, unsigned seed) {
  // Each escape is spelled as it must stand in the file: "\\n" is a backslash and an n, and
  // "\\\"x\\\"" is \"x\". The filler can therefore be spliced into a JSON string as it is. A word
  // with a bare quote or a lone backslash would break the lines it lands in.
  static constexpr std::string_view kWords[] = {"const",  "return", "value", "\\n",   "function", "\\\"x\\\"",
                                                "import", "{",      "}",     "\\t",   "self",     "render",
                                                "if",     "else",   "for",   "while", "=>",       "path/to/file.ts"};
  std::string out;
  // The longest word, path/to/file.ts, is 15 characters and a space follows it. The last append
  // starts below `bytes`, so the result ends at most 15 characters over and the buffer does not
  // grow again.
  out.reserve(bytes + 16);
  // Unsigned arithmetic wraps, so the same seed gives the same text in each run. Seed 0 starts
  // from state 1; the first step gives 1103527590, whose upper half 16838 modulo 18 words is 8,
  // the closing brace.
  unsigned state = seed * 2654435761u + 1;
  while (out.size() < bytes) {
    state = state * 1103515245u + 12345u;
    // The index comes from the upper 16 bits because the low bits of a generator modulo a power of
    // two repeat after short cycles.
    out.append(kWords[(state >> 16) % std::size(kWords)]);
    out.push_back(' ');
  }
  return out;
}

// Builds ten lines that form one exchange: a prompt, thinking, text, three tool calls each
// followed by its result, and a snapshot. The thinking, text and Read lines share one message id
// and repeat the same usage, so those tokens stand three times in the file but belong to one
// message. Filler and signature alone come to 47,700 bytes, so the 500 MiB file needs fewer than
// 11,000 exchanges.
std::string claude_exchange(unsigned n) {
  const std::string meta = R"("parentUuid":"0b6c0a7e-1f7e-4c8e-9d7a-)" + std::to_string(100000 + n) +
                           R"(","isSidechain":false,"userType":"external","cwd":"/home/dev/src/project","sessionId":"06381696-0074-49f8-863e-6ad4fac507f9","version":"2.0.29","gitBranch":"main","uuid":"5602b6c5-3e6d-4bfc-8bc6-)" +
                           std::to_string(200000 + n) + R"(","timestamp":"2025-10-30T11:47:34.979Z")";
  const std::string id = "msg_" + std::to_string(n);
  const std::string usage =
      R"("usage":{"input_tokens":12,"cache_creation_input_tokens":3019,"cache_read_input_tokens":49327,"output_tokens":411,"service_tier":"standard"})";
  // This text goes into the Read result twice, once as the tool_result content and once under
  // toolUseResult, which makes a single line of more than 36,000 bytes.
  const std::string file = filler(18000, n);
  const std::string shell = filler(2500, n + 1);
  const std::string old_code = filler(900, n + 2);
  const std::string new_code = filler(1100, n + 3);
  std::string out;
  out += "{" + meta + R"(,"type":"user","message":{"role":"user","content":")" + filler(400, n + 4) + "\"}}\n";
  out += "{" + meta + R"(,"type":"assistant","message":{"model":"claude-sonnet-4-5","id":")" + id +
         R"(","type":"message","role":"assistant","content":[{"type":"thinking","thinking":")" + filler(1200, n + 5) +
         R"(","signature":")" + std::string(600, 'Q') + R"("}],)" + usage + "}}\n";
  out += "{" + meta + R"(,"type":"assistant","message":{"model":"claude-sonnet-4-5","id":")" + id +
         R"(","type":"message","role":"assistant","content":[{"type":"text","text":")" + filler(500, n + 6) + R"("}],)" +
         usage + "}}\n";
  out += "{" + meta + R"(,"type":"assistant","message":{"model":"claude-sonnet-4-5","id":")" + id +
         R"(","content":[{"type":"tool_use","id":"toolu_r)" + std::to_string(n) +
         R"(","name":"Read","input":{"file_path":"/home/dev/src/project/src/app.ts"}}],)" + usage + "}}\n";
  out += "{" + meta + R"(,"type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_r)" + std::to_string(n) +
         R"(","type":"tool_result","content":")" + file + R"("}]},"toolUseResult":{"type":"text","file":{"filePath":"/home/dev/src/project/src/app.ts","content":")" +
         file + R"(","numLines":400}}})" "\n";
  out += "{" + meta + R"(,"type":"assistant","message":{"model":"claude-sonnet-4-5","id":"msg_b)" + std::to_string(n) +
         R"(","content":[{"type":"tool_use","id":"toolu_b)" + std::to_string(n) +
         R"(","name":"Bash","input":{"command":"npm test -- --run src/app.test.ts","description":"Run tests"}}],)" + usage + "}}\n";
  // Inside the raw literal the \n after "Exit code 1" stays two characters, a JSON escape. Only
  // the ordinary literal that closes the statement ends the line in the file.
  out += "{" + meta + R"(,"type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_b)" + std::to_string(n) +
         R"(","type":"tool_result","content":"Exit code 1\n)" + shell + R"(","is_error":true}]},"toolUseResult":"Error: )" +
         shell + "\"}\n";
  out += "{" + meta + R"(,"type":"assistant","message":{"model":"claude-sonnet-4-5","id":"msg_e)" + std::to_string(n) +
         R"(","content":[{"type":"tool_use","id":"toolu_e)" + std::to_string(n) +
         R"(","name":"Edit","input":{"file_path":"/home/dev/src/project/src/app.ts","old_string":")" + old_code +
         R"(","new_string":")" + new_code + R"("}}],)" + usage + "}}\n";
  out += "{" + meta + R"(,"type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_e)" + std::to_string(n) +
         R"(","type":"tool_result","content":"The file has been updated."}]},"toolUseResult":{"oldString":")" + old_code +
         R"(","newString":")" + new_code + R"(","structuredPatch":[]}})" "\n";
  // This is the one line of the exchange without `meta`, so it has no session id, working folder
  // or timestamp.
  out += R"({"type":"file-history-snapshot","messageId":"x","snapshot":{"trackedFileBackups":{}},"isSnapshotUpdate":false})" "\n";
  return out;
}

// Builds eight lines for one exchange. The function call and its output are tied together by
// `call`, which differs for each n.
std::string codex_exchange(unsigned n) {
  const std::string at = R"({"timestamp":"2025-09-25T21:12:18.169Z",)";
  const std::string call = "call_" + std::to_string(n);
  std::string out;
  out += at + R"("type":"turn_context","payload":{"cwd":"/home/dev/src/project","approval_policy":"on-request","model":"gpt-5-codex","summary":"auto"}})" "\n";
  out += at + R"("type":"response_item","payload":{"type":"message","role":"user","content":[{"type":"input_text","text":")" +
         filler(300, n) + R"("}]}})" "\n";
  out += at + R"("type":"response_item","payload":{"type":"reasoning","summary":[{"type":"summary_text","text":"**Planning**"}],"content":null,"encrypted_content":")" +
         std::string(3000, 'g') + R"("}})" "\n";
  out += at + R"("type":"event_msg","payload":{"type":"agent_reasoning","text":"**Planning**"}})" "\n";
  out += at + R"("type":"response_item","payload":{"type":"function_call","name":"shell","arguments":"{\"command\":[\"bash\",\"-lc\",\"rg -n render src\"],\"workdir\":\"/home/dev/src/project\"}","call_id":")" +
         call + R"("}})" "\n";
  std::string listing = filler(12000, n + 1);
  std::string escaped;  // the output text is JSON inside a JSON string
  // The output is decoded twice, so each backslash and quote of the filler gets one more
  // backslash. A \n in the listing becomes \\n here, the outer decoding gives back \n, and the
  // inner one turns it into a newline. Without this step the inner JSON would hold raw newlines
  // and unescaped quotes.
  for (const char c : listing) {
    if (c == '\\' || c == '"') escaped.push_back('\\');
    escaped.push_back(c);
  }
  out += at + R"("type":"response_item","payload":{"type":"function_call_output","call_id":")" + call +
         R"(","output":"{\"output\":\")" + escaped + R"(\",\"metadata\":{\"exit_code\":0,\"duration_seconds\":0.1}}"}})" "\n";
  out += at + R"("type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":")" +
         filler(700, n + 2) + R"("}]}})" "\n";
  // The input total is 0 in the first exchange and 1000 higher in each later one, like a running
  // total; the other counts stay fixed.
  out += at + R"("type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
         std::to_string(1000 * n) + R"(,"cached_input_tokens":900,"output_tokens":50,"reasoning_output_tokens":20,"total_tokens":1070}},"rate_limits":{"primary":{"used_percent":1.0}}}})" "\n";
  return out;
}

// Writes a transcript of about `bytes` bytes once per process.
std::filesystem::path generated(std::string_view name, std::uint64_t bytes, std::string (*exchange)(unsigned),
                                std::string_view first_line) {
  // The process id keeps benchmarks running at the same time from sharing or removing each other's
  // files.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + "-" + std::string(name));
  if (std::filesystem::exists(path)) return path;
  // The stream is closed when the function returns, so all data is written out before run() asks
  // for the file's size.
  std::ofstream out(path, std::ios::binary);
  out << first_line;
  std::uint64_t written = first_line.size();
  // Only one exchange is held in memory at a time. Building the whole text first would raise the
  // process's peak, which is reported later as if the reader had caused it.
  for (unsigned n = 0; written < bytes; ++n) {
    const std::string chunk = exchange(n);
    out << chunk;
    written += chunk.size();
  }
  return path;
}

// On Linux ru_maxrss is in KiB, so 204800 gives 200. It is the high-water mark of the whole
// process and does not fall when memory is freed.
double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Times reading, capping and freeing the record; the file is generated before the loop. `read`
// must return something that tests false when there is no record and otherwise dereferences to one
// with `turns`.
template <class Read>
void run(benchmark::State& state, const std::filesystem::path& path, Read read) {
  const auto size = std::filesystem::file_size(path);
  std::size_t turns = 0;
  for (auto _ : state) {
    // The record is local to the iteration, so one is freed before the next is read and the peak
    // never includes two.
    auto record = read(path);
    if (!record) {
      state.SkipWithError("no record");
      return;
    }
    velmora::logs::cap(*record);
    turns = record->turns.size();
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
  state.counters["turns_after_cap"] = static_cast<double>(turns);
  state.counters["peak_rss_MB"] = peak_rss_mb();
  // The file goes once the figures are taken, so a further call of the same case writes it again.
  std::filesystem::remove(path);
}

void ClaudeTranscript500MB(benchmark::State& state) {
  const auto path = generated("claude.jsonl", kClaudeBytes, claude_exchange, "");
  run(state, path, [](const std::filesystem::path& p) { return velmora::logs::claude::read(p); });
}

void CodexRollout200MB(benchmark::State& state) {
  // The session line is written once at the head because the exchanges carry neither the session
  // id nor the git branch.
  const auto path = generated(
      "codex.jsonl", kCodexBytes, codex_exchange,
      R"({"timestamp":"2025-09-25T21:12:14.126Z","type":"session_meta","payload":{"id":"019982b8-3422-79e0-8b3b-05abaf4f3c3e","cwd":"/home/dev/src/project","git":{"branch":"main"}}})" "\n");
  run(state, path, [](const std::filesystem::path& p) { return velmora::logs::codex::read(p); });
}

// The Claude Code case runs first so that its peak is not the Codex case's.
BENCHMARK(ClaudeTranscript500MB)->Unit(benchmark::kMillisecond)->Iterations(2);
// With a fixed count the library does not call the function again and again to find one, and each
// such call would generate the file anew.
BENCHMARK(CodexRollout200MB)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

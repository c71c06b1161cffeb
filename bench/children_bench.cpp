// Hanging child transcripts under their session: time and peak memory for Codex child
// rollouts that name their parent's thread, and for very deep chains of Claude Code
// subagents. Both must grow linearly.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "logs/claude/children.hpp"
#include "logs/claude/collect.hpp"
#include "logs/codex/collect.hpp"
#include "logs/codex/spawned.hpp"

namespace {

namespace stdfs = std::filesystem;

// Owns a fresh temporary directory and deletes the whole tree when it goes out of scope. Each
// benchmark declares one first, so its transcripts outlive everything built from them.
struct Folder {
  stdfs::path path;
  Folder() {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (stdfs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~Folder() { stdfs::remove_all(path); }
};

void write(const stdfs::path& path, const std::string& text) {
  stdfs::create_directories(path.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the text is on file
  // before the caller reads it back.
  std::ofstream(path, std::ios::binary) << text;
}

double peak_rss_mib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, so 204800 becomes 200 MiB. It is the highest value the process
  // has reached and never falls, so a case also reports the peak of cases run before it; the
  // arguments therefore rise.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string codex_meta(const std::string& id, const std::string& parent) {
  // An empty parent makes the source a plain string; otherwise it is an object carrying the
  // parent's thread id.
  const std::string source = parent.empty() ? R"("cli")"
                                            : R"({"subagent":{"thread_spawn":{"parent_thread_id":")" + parent +
                                                  R"(","agent_path":"/root/x"}}})";
  return R"({"timestamp":"2025-09-25T21:12:14.114Z","type":"session_meta","payload":{"id":")" + id +
         R"(","cwd":"/w","source":)" + source + "}}\n" +
         R"({"timestamp":"2025-09-25T21:12:15.000Z","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"done"}]}})" "\n";
}

void BM_CodexChildrenNamingTheirParent(benchmark::State& state) {
  Folder folder;
  const auto children = static_cast<int>(state.range(0));
  write(folder.path / "2025/09/25/a-parent.jsonl", codex_meta("p", ""));
  // Every child has the id p and also names p as its parent, so all of them point at the one
  // thread in a-parent.jsonl.
  for (int i = 0; i < children; ++i) write(folder.path / ("2025/09/25/b-" + std::to_string(i) + ".jsonl"), codex_meta("p", "p"));
  // The index is built once, outside the timed loop. The parent is read anew each time, so attach
  // never gets a record it has already handled.
  const auto spawns = velmora::logs::CodexSpawns::index(folder.path);
  for (auto _ : state) {
    auto record = velmora::logs::codex::read(folder.path / "2025/09/25/a-parent.jsonl");
    spawns.attach(*record);
    benchmark::DoNotOptimize(record->turns.size());
  }
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_CodexChildrenNamingTheirParent)->Arg(4)->Arg(6)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

std::string claude_line(const std::string& launched, const std::string& text) {
  return R"({"type":"assistant","sessionId":"s","cwd":"/w","message":{"id":"m","content":[{"type":"tool_use","id":")" +
         launched + R"(","name":"Task","input":{"prompt":"go"}},{"type":"text","text":")" + text + R"("}]}})" "\n";
}

void BM_ClaudeSubagentChain(benchmark::State& state) {
  Folder folder;
  const auto depth = static_cast<int>(state.range(0));
  write(folder.path / "s.jsonl", claude_line("c0", "start"));
  // Each level is tied to the one above by a tool call id. The session launches c0; agent n0 has
  // an empty parent, answers c0 and launches c1; n1 names n0 and answers c1. The last agent's call
  // has no transcript.
  for (int i = 0; i < depth; ++i) {
    const std::string id = "n" + std::to_string(i);
    const std::string parent = i == 0 ? "" : "n" + std::to_string(i - 1);
    write(folder.path / "s/subagents" / ("agent-" + id + ".jsonl"), claude_line("c" + std::to_string(i + 1), "level"));
    write(folder.path / "s/subagents" / ("agent-" + id + ".meta.json"),
          R"({"parentAgentId":")" + parent + R"(","toolUseId":"c)" + std::to_string(i) + R"("})");
  }
  const auto children = velmora::logs::claude::children(folder.path / "s.jsonl");
  for (auto _ : state) {
    auto record = velmora::logs::claude::read(folder.path / "s.jsonl");
    velmora::logs::claude::attach(*record, children);
    benchmark::DoNotOptimize(record->turns.size());
  }
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_ClaudeSubagentChain)->Arg(1000)->Arg(10000)->Arg(40000)->Arg(60000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

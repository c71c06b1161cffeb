// The directory walker over a transcript-like tree, and opt-in matching of working folders.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

#include "logs/match/roots.hpp"
#include "walk/walker.hpp"

namespace {

namespace stdfs = std::filesystem;

// 40 project folders of 50 sessions each, with subagent folders and an ignore file.
struct Tree {
  stdfs::path root;
  Tree() {
    // mkdtemp replaces the X's in place, so it needs a writable string that outlives the call.
    std::string pattern = (stdfs::temp_directory_path() / "velmora-walk-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    std::ofstream(root / ".ignore") << "*.tmp\n!keep.tmp\nscratch/\n";
    for (int p = 0; p < 40; ++p) {
      const auto project = root / ("-home-user-project-" + std::to_string(p));
      stdfs::create_directories(project / "scratch");
      for (int s = 0; s < 50; ++s) {
        const std::string id = "session-" + std::to_string(s);
        std::ofstream(project / (id + ".jsonl")) << "{}\n";
        // Creates the session folder and its subfolder in one call; the stream below cannot create
        // folders. The tree ends up with 40 * 50 * 2 = 4000 .jsonl files besides the ignore file.
        stdfs::create_directories(project / id / "subagents");
        std::ofstream(project / id / "subagents" / "agent-1.jsonl") << "{}\n";
      }
    }
  }
  ~Tree() { stdfs::remove_all(root); }
};

void BM_WalkSessionTree(benchmark::State& state) {
  // Static, so repeated calls by the library reuse one tree, which is removed at exit.
  static Tree tree;
  velmora::walk::Options options{.hidden = true, .git_ignore = false};
  std::size_t files = 0;
  for (auto _ : state) {
    // Reset for each walk, so the counter below can multiply one walk's files by the iterations.
    // Folders are not counted.
    files = 0;
    velmora::walk::walk(
        tree.root, options, [&](const velmora::walk::Entry& e) { files += e.kind == velmora::walk::Kind::File; },
        [](const velmora::walk::Error&) {});
    benchmark::DoNotOptimize(files);
  }
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(files) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkSessionTree)->Unit(benchmark::kMillisecond);

// The folder asked about lies two levels below an allowed one and is not in the set itself. Its
// text also begins with the allowed "/home/user/src/repo-4", which is a different folder.
void BM_CwdOptedIn(benchmark::State& state) {
  std::set<std::string> allowed;
  for (int i = 0; i < 50; ++i) allowed.insert("/home/user/src/repo-" + std::to_string(i));
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::logs::cwd_opted_in("/home/user/src/repo-49/packages/web", allowed));
  }
}
BENCHMARK(BM_CwdOptedIn);

}  // namespace

#pragma once

// Runs fuzz input through the whole reading road of one transcript file: parse, clip,
// redact, cap and serialise, then plans the session's note.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "logs/codex/spawned.hpp"
#include "logs/note/plan.hpp"
#include "logs/optin/allowlist.hpp"
#include "logs/reader/reader.hpp"
#include "logs/route/repo.hpp"

namespace velmora::fuzz {

// A folder of this process's own, made on first use and removed at exit; the input file is
// rewritten in it each time.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& scratch_dir() {
  static const ScratchDir dir;
  return dir.path();
}

inline void read_transcript(const std::uint8_t* data, std::size_t size, logs::Agent agent,
                            const std::optional<logs::hivemoor::Colony>& colony = std::nullopt) {
  const std::filesystem::path file = scratch_dir() / "session.jsonl";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static const logs::CodexSpawns spawns = logs::CodexSpawns::index(scratch_dir() / "no-sessions");
  static const logs::AllowlistFile allowlist;
  const logs::Reader reader{spawns, allowlist, std::string("/home/fuzz"), /*force=*/true};
  logs::route::Repos repos;
  auto outcome = reader.read(repos, agent, file, colony);
  if (!outcome) return;
  if (auto* prepared = std::get_if<std::unique_ptr<logs::Prepared>>(&*outcome)) {
    (void)logs::note::plan((*prepared)->record);
  }
}

}  // namespace velmora::fuzz

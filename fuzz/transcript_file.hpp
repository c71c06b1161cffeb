#pragma once

// Runs fuzz input through the whole reading road of one transcript file: parse, clip,
// redact, cap and serialise, then plans the session's note.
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
#include "scratch_dir.hpp"

namespace velmora::fuzz {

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

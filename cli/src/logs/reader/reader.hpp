#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "error.hpp"
#include "logs/codex/spawned.hpp"
#include "logs/discovery/listed.hpp"
#include "logs/optin/allowlist.hpp"
#include "logs/reader/prepared.hpp"
#include "logs/route/repo.hpp"

namespace velmora::logs {

// The one road from a transcript file to what is uploaded or shown.
struct Reader {
  const CodexSpawns& spawns;
  const AllowlistFile& allowlist;
  std::optional<std::string> home;  // HOME, when set and not empty
  bool force = false;               // redact and build the body even when not opted in

  struct Unreadable {};  // not readable whole as UTF-8 text
  struct NotSession {};  // read, but no session in it
  using Outcome = std::variant<Unreadable, NotSession, std::unique_ptr<Prepared>>;

  // Reads one file; fails only when redaction fails ("{path}: {redaction error}").
  Result<Outcome> read(route::Repos& repos, Agent agent, const std::filesystem::path& path,
                       const std::optional<hivemoor::Colony>& colony) const;
};

}  // namespace velmora::logs

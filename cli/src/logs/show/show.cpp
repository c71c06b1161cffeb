#include "logs/show/show.hpp"

#include <cstdio>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "fs/path_text.hpp"
#include "logs/codex/spawned.hpp"
#include "logs/discovery/dirs.hpp"
#include "logs/discovery/list.hpp"
#include "logs/discovery/named.hpp"
#include "logs/optin/read.hpp"
#include "logs/reader/reader.hpp"

namespace velmora::logs {

Result<> show(const Show& command, const Out& out) {
  auto dirs = session_dirs(command.claude_dir, command.codex_dir, command.hivemoor_dir);
  if (!dirs) return std::unexpected(dirs.error());
  auto named = resolve_only({command.file});
  if (!named) return std::unexpected(named.error());
  auto allowlist = read_allowlist();
  if (!allowlist) return std::unexpected(allowlist.error());
  auto listed = list_files(dirs->claude, dirs->codex, dirs->hivemoor, *allowlist, true);
  if (!listed) return std::unexpected(listed.error());
  if (auto checked = check_named(*listed, *named, dirs->claude, dirs->codex); !checked) {
    return std::unexpected(checked.error());
  }

  const CodexSpawns spawns = CodexSpawns::index(dirs->codex);
  const Reader reader{spawns, *allowlist, dirs->home, true};
  const std::string shown = fs::path_text(command.file);
  auto no_session = [&] { return err(fmt::format("{}: no agent session in this file", shown)); };

  const ListedFile* match = nullptr;
  for (const auto& file : *listed) {
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(file.path, ec);
    if (named->contains(ec ? file.path : canonical)) {
      match = &file;
      break;
    }
  }
  if (match == nullptr) return no_session();

  route::Repos repos;
  auto outcome = reader.read(repos, match->agent, match->path, match->colony);
  if (!outcome) return std::unexpected(outcome.error());
  auto* ready = std::get_if<std::unique_ptr<Prepared>>(&*outcome);
  if (ready == nullptr) return no_session();
  const Prepared& prepared = **ready;
  const std::string& body = *prepared.body;

  nlohmann::json record = nlohmann::json::parse(body, nullptr, false);
  nlohmann::json result = {
      {"body", body},
      {"file", fs::path_text(prepared.path)},
      {"opted_in", prepared.opted_in},
      {"record", record.is_discarded() ? nlohmann::json(nullptr) : record},
      {"redacted", prepared.redacted},
  };
  out.json_or(result, [&] {
    const std::string line = body + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  });
  return {};
}

}  // namespace velmora::logs

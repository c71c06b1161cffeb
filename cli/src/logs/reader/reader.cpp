#include "logs/reader/reader.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <velmora_redact/redact.hpp>

#include "fs/path_text.hpp"
#include "logs/cap/cap.hpp"
#include "logs/cap/reduce.hpp"
#include "logs/claude/children.hpp"
#include "logs/claude/collect.hpp"
#include "logs/codex/collect.hpp"
#include "logs/match/roots.hpp"
#include "logs/reader/body.hpp"
#include "logs/reader/content.hpp"
#include "logs/reader/json_input.hpp"
#include "logs/record/build.hpp"
#include "logs/route/resolve.hpp"

namespace velmora::logs {
namespace {

using Collected = std::expected<SessionRecord, jsonl::ReadFailure>;

constexpr std::size_t kSpareTurnBytes = std::size_t{1} << 20;

Collected collect(const CodexSpawns& spawns, Agent agent, const std::filesystem::path& path) {
  if (agent == Agent::Codex) {
    auto record = codex::read(path);
    if (record) spawns.attach(*record);
    return record;
  }
  auto record = claude::read(path);
  if (record) claude::attach(*record, claude::children(path));
  return record;
}

// The first redaction pass, string by string; the number of findings or the error.
std::expected<std::uint64_t, std::string> redact_strings(SessionRecord& record) {
  auto json_findings = redact_json_inputs(record.turns);
  if (!json_findings) return json_findings;
  std::uint64_t findings = *json_findings;
  std::optional<std::string> failure;
  for_each_content_string(record, [&](std::string& text) {
    if (failure || text.empty()) return;
    auto found = velmora_redact::redact_in_place(text, false);
    if (!found) {
      failure = found.error().message();
      return;
    }
    findings += found->size();
  });
  if (failure) return std::unexpected(*failure);
  return findings;
}

}  // namespace

Result<Reader::Outcome> Reader::read(route::Repos& repos, Agent agent, const std::filesystem::path& path,
                                     const std::optional<hivemoor::Colony>& colony) const {
  auto collected = collect(spawns, agent, path);
  if (!collected) {
    if (collected.error() == jsonl::ReadFailure::NotSession) return Outcome(NotSession{});
    return Outcome(Unreadable{});
  }
  auto prepared = std::make_unique<Prepared>();
  Prepared& p = *prepared;
  p.path = path;
  p.record = std::move(*collected);
  SessionRecord& record = p.record;

  if (colony) {
    record.cwds = {colony->root};
    record.repo = colony->root;
    p.origin = colony->id;
  }
  p.cwds = record.cwds;
  p.opted_in = !p.cwds.empty() && std::all_of(p.cwds.begin(), p.cwds.end(), [&](const std::string& cwd) {
    return cwd_opted_in(cwd, allowlist.allowed);
  });
  p.detail = p.opted_in ? detail_for_cwds(allowlist, p.cwds) : Detail::Full;
  record.detail = p.detail;
  if (p.detail != Detail::Full) detail_turns(record.turns, p.detail);
  if (home) elide_home(record, *home);
  clip_record(record);

  const bool redact = p.opted_in || force;
  auto fail = [&](const std::string& message) { return err(fmt::format("{}: {}", fs::path_text(path), message)); };
  if (redact) {
    auto findings = redact_strings(record);
    if (!findings) return fail(findings.error());
    p.redacted += *findings;
  }
  const Size capped = cap(record);
  // Room made ahead for turns the file did not hold, or that the cap dropped, goes once it is
  // much: a session read ahead of its upload holds what it keeps and no more.
  if ((record.turns.capacity() - record.turns.size()) * sizeof(Turn) > kSpareTurnBytes) record.turns.shrink_to_fit();
  if (redact) fit_for_redaction(record, capped.bytes);
  mark_model_changes(record.turns);
  if (redact) {
    auto body = make_body(record, capped.bytes);
    if (!body) return fail(body.error());
    p.body = std::move(body->text);
    p.redacted += body->findings;
  }

  p.turns = record.turns.size();
  for (const Turn& turn : record.turns) p.tool_calls += turn.tool_calls.size();
  if (p.opted_in) {
    p.note = note::plan(record);
    p.destination = destination_for(allowlist, repos, record.cwds);
  }
  return Outcome(std::move(prepared));
}

}  // namespace velmora::logs

/*
 * Turns the rows of a sync run into one JSON object and a text form of it. build_report walks the
 * rows once: status_of settles a row's status word, from which the row's tally, reason, JSON and
 * text line are made. report_text then puts the text together from the tallies and the finished
 * lines, so it has to run after that loop. Sessions held for sign-in reasons are not tallied by
 * status; their numbers come from the caller's held list.
 */
#include "logs/sync/report.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fs/path_text.hpp"
#include "json/write.hpp"
#include "logs/note/report.hpp"
#include "logs/record/totals_json.hpp"
#include "logs/sync/project.hpp"
#include "text/printable.hpp"
#include "text/utf8.hpp"

namespace velmora::logs {
namespace {

using Json = nlohmann::json;
using Kind = route::Destination::Kind;

constexpr std::size_t kShortIdChars = 8;

// Totals of one build_report call. projects goes from workspace label to project to sessions,
// notes from note word to rows. Both are ordered maps, so the text lists them in key order
// whatever the order of the rows.
struct Tallies {
  std::uint64_t uploaded = 0;
  std::uint64_t unchanged = 0;
  std::uint64_t would_upload = 0;
  std::uint64_t skipped = 0;
  std::uint64_t mixed = 0;
  std::uint64_t unroutable = 0;
  std::uint64_t failed = 0;
  std::uint64_t redacted = 0;
  std::map<std::string, std::map<std::string, std::uint64_t>> projects;
  std::map<std::string, std::uint64_t> notes;
};

// The first match wins: a row that is not opted in is "skipped" whatever its destination, and a
// held reason goes before a failure. dry_run is tested after these, so a dry run still shows
// skips, holds and failures; created matters only in a real run.
std::string status_of(const SessionRow& row, bool dry_run) {
  if (!row.opted_in) return "skipped";
  if (row.destination.kind == Kind::Mixed) return "skipped_mixed_workspace";
  if (row.destination.kind == Kind::Unroutable) return "skipped_unroutable";
  if (row.held_reason) return *row.held_reason;
  if (row.failure) return "failed";
  if (dry_run) return "would_upload";
  return row.created ? "uploaded" : "unchanged";
}

// The held reasons, such as kSkippedNoToken, have no branch here; those sessions are reported
// through ReportInput::held.
void count(Tallies& t, std::string_view status) {
  if (status == "skipped") ++t.skipped;
  if (status == "skipped_mixed_workspace") ++t.mixed;
  if (status == "skipped_unroutable") ++t.unroutable;
  if (status == "failed") ++t.failed;
  if (status == "would_upload") ++t.would_upload;
  if (status == "uploaded") ++t.uploaded;
  if (status == "unchanged") ++t.unchanged;
}

// status must be what status_of gave for this same row, since the "failed" branch dereferences
// row.failure on the strength of it. Uploaded, unchanged and would_upload rows have no reason.
std::optional<std::string> reason_of(const SessionRow& row, std::string_view status) {
  const std::string label = row.destination.label();
  if (status == "failed") return *row.failure;
  if (status == "skipped") return "repo not opted in";
  if (status == "skipped_mixed_workspace") return "its repositories belong to different workspaces";
  if (status == "skipped_unroutable") return fmt::format("cannot route: {}", row.destination.text);
  if (status == kSkippedNoToken) return fmt::format("not signed in to workspace {}", label);
  if (status == kSkippedKeychainDenied) {
    return fmt::format("could not read the sign-in for workspace {} from the keychain", label);
  }
  if (status == kSkippedDefaultMismatch) return fmt::format("the default sign-in is not confirmed as workspace {}", label);
  return std::nullopt;
}

// Words for the text line, where the JSON keeps the bare status. A status without a branch ends up
// with the ledger wording, so a new one needs a branch of its own.
std::string status_text(const SessionRow& row, std::string_view status) {
  if (row.failure) return "failed: " + printable(*row.failure);
  if (status == "uploaded") return "uploaded";
  if (status == "would_upload") return "would upload";
  if (status == "skipped") return "skipped: repo not opted in";
  if (status == "skipped_mixed_workspace") return "skipped: repositories in different workspaces";
  if (status == "skipped_unroutable") return "held: a route cannot read this repository";
  if (status == kSkippedNoToken) return "held: not signed in to its workspace";
  if (status == kSkippedKeychainDenied) return "held: keychain denied its sign-in";
  if (status == kSkippedDefaultMismatch) return "held: default sign-in is not its workspace";
  return "unchanged (already in the ledger)";
}

// Counts characters, not bytes, so a cut never falls inside one. An id of eight is shown whole;
// "bbbbbbbbb", nine long, becomes eight and an ellipsis.
std::string short_id(std::string_view id) {
  const std::string text = utf8::lossy(id);
  if (utf8::count_scalars(text) <= kShortIdChars) return text;
  return std::string(utf8::prefix_scalars(text, kShortIdChars)) + "\u2026";
}

// Gives the line without indent or newline, which report_text adds. A missing cost is put in words
// so that it does not read as $0.0000.
std::string row_line(const SessionRow& row, std::string_view status) {
  const SessionRecord& r = row.record;
  const Totals& t = r.totals;
  const std::string models = r.models.empty() ? "model not recorded" : fmt::format("{}", fmt::join(r.models, ", "));
  const std::string cost = t.cost_usd ? fmt::format("${:.4f}", *t.cost_usd) : "no cost reported";
  return fmt::format(
      "{} {} \u00b7 {} \u00b7 {} \u00b7 {} turn(s), {} tool call(s) \u00b7 in {}, out {}, cache {} read / {} write "
      "\u00b7 {} \u00b7 {}",
      r.agent, short_id(r.session_id), r.repo, models, row.turn_count, row.tool_call_count, t.input_tokens,
      t.output_tokens, t.cache_read_tokens, t.cache_creation_tokens, cost, status_text(row, status));
}

// Besides the object, hands back through note_word the word that build_report tallies the note
// under. For a row that is not opted in, note_word stays as it was.
Json row_object(const SessionRow& row, std::string_view status, bool dry_run, std::string& note_word) {
  const SessionRecord& r = row.record;
  Json object = {
      {"agent", r.agent},
      {"branch", json::text_or_null(r.branch)},
      {"detail", detail_word(r.detail)},
      {"ended_at", json::text_or_null(r.ended_at)},
      {"file", row.file},
      {"models", r.models},
      {"repo", r.repo},
      {"session_id", r.session_id},
      {"started_at", json::text_or_null(r.started_at)},
      {"status", status},
      {"tool_calls", row.tool_call_count},
      {"totals", totals_json(r.totals)},
      {"truncated", r.truncated},
      {"turns", row.turn_count},
      {"workspace", row.opted_in ? Json(row.destination.label()) : Json(nullptr)},
  };
  // A missing reason or id leaves its key out, whereas branch and the two timestamps keep theirs.
  if (auto reason = reason_of(row, status)) object["reason"] = *reason;
  if (row.source_id) object["id"] = *row.source_id;
  if (row.opted_in) {
    // Called even when row.note is empty, since such a row gets a word too: "no_repo" in a dry
    // run, for example.
    auto [note, word] = note::report(row.note, dry_run);
    object["note"] = std::move(note);
    note_word = std::move(word);
  }
  return object;
}

// The opening counts are shown even at zero, except that a dry run names ledger hits only if there
// are some: 3 rows and 5 hits start "3 would upload, 5 already in the ledger, 0 skipped". The
// counts added below appear only when they are not zero.
std::string summary(const Tallies& t, const Counters& c, bool dry_run) {
  std::string text =
      dry_run ? fmt::format("{} would upload{}, {} skipped: repo not opted in", t.would_upload,
                            t.unchanged == 0 ? "" : fmt::format(", {} already in the ledger", t.unchanged), t.skipped)
              : fmt::format("{} uploaded, {} already in the ledger, {} skipped: repo not opted in", t.uploaded,
                            t.unchanged, t.skipped);
  auto add = [&](std::uint64_t n, std::string_view format) {
    // The format string is a parameter here, so fmt cannot check it at compile time and has to be
    // told so.
    if (n != 0) text += fmt::format(fmt::runtime(format), n);
  };
  add(t.failed, ", {} failed (will retry next run)");
  add(t.mixed, ", {} skipped: repositories in different workspaces");
  add(t.unroutable, ", {} held: a route cannot read the repository");
  add(c.unreadable, ", {} unreadable");
  add(c.unparsed, ", {} not a session");
  add(t.redacted, "; {} secret(s) redacted on this machine first");
  return text;
}

// The last return serves any reason not tested above it, so a new held reason would be worded as a
// missing sign-in until it has its own branch.
std::string held_line(const Held& h) {
  if (h.reason == kSkippedKeychainDenied) {
    return fmt::format(
        "  {} session(s) held: could not read workspace {}'s sign-in from the keychain; check Velmora's keychain "
        "access.\n",
        h.sessions, h.workspace);
  }
  if (h.reason == kSkippedDefaultMismatch) {
    return fmt::format(
        "  {} session(s) held: the default sign-in is not confirmed as workspace {}; choose the default workspace "
        "again in Velmora for Mac (Settings \u2192 Workspace).\n",
        h.sessions, h.workspace);
  }
  return fmt::format("  {} session(s) held: not signed in to workspace {}; sign in to sync them.\n", h.sessions,
                     h.workspace);
}

// Keeps the entries of one reason in the order given. Without a match the result is an empty
// array, so its key in the report is a list either way.
Json held_array(std::span<const Held> held, std::string_view reason) {
  Json list = Json::array();
  for (const auto& h : held) {
    if (h.reason == reason) list.push_back({{"sessions", h.sessions}, {"workspace", h.workspace}});
  }
  return list;
}

// Transcripts name the folders, models and ids the text shows: control characters in
// them must not reach the terminal.
std::string report_text(const ReportInput& in, const Tallies& t, const std::vector<std::string>& lines) {
  std::string text;
  // Without rows the text ends here, leaving out the summary, the held lines and the waiting
  // count; the JSON still carries them.
  if (in.sessions.empty()) {
    return printable(
        fmt::format("No agent sessions under {} or {}.\n", fs::path_text(in.claude_dir), fs::path_text(in.codex_dir)));
  }
  for (const auto& line : lines) text += fmt::format("  {}\n", line);
  text += summary(t, in.counters, in.dry_run) + ".\n";
  for (const auto& h : in.held) text += held_line(h);
  if (in.counters.waiting != 0) {
    text += fmt::format("  {} session(s) left for a later run: --max-sessions reached (not read this run).\n",
                        in.counters.waiting);
  }
  if (!t.notes.empty()) {
    std::vector<std::string> parts;
    // The keys are the JSON words, so "would_write" is shown as "would write".
    for (const auto& [key, n] : t.notes) {
      std::string word = key;
      std::replace(word.begin(), word.end(), '_', ' ');
      parts.push_back(fmt::format("{} {}", n, word));
    }
    text += fmt::format("Notes (searchable with --project <repo>): {}.\n", fmt::join(parts, ", "));
  }
  // A note can fail although its session was uploaded, and the row's line tells only of the
  // session, so failed notes get lines of their own.
  for (const auto& row : in.sessions) {
    if (!row.note) continue;
    if (const auto* failed = std::get_if<note::Failed>(&row.note->outcome)) {
      text += fmt::format("  note {} not written: {}\n", row.note->slug, printable(failed->error));
    }
  }
  if (in.dry_run) {
    // The text lists projects only for a dry run; the JSON has them in both modes.
    for (const auto& [label, by_project] : t.projects) {
      for (const auto& [project, n] : by_project) text += fmt::format("  {} / {}: {} session(s)\n", label, project, n);
    }
    text += "Dry run: nothing was sent.\n";
  }
  // row_line puts ids, repos and models in as they are, so this last pass is what cleans them.
  return printable(text);
}

}  // namespace

Report build_report(const ReportInput& in) {
  Tallies t;
  // Ledger hits counted by the caller have no rows. Rows with status "unchanged" are added on top:
  // a counter of 3 and one such row make 4.
  t.unchanged = in.counters.unchanged;
  // Starting from an explicit array keeps an empty list as [], where a default Json would be null.
  Json sessions = Json::array();
  Json failures = Json::array();
  std::vector<std::string> lines;
  for (const auto& row : in.sessions) {
    t.redacted += row.redactions;
    const std::string status = status_of(row, in.dry_run);
    count(t, status);
    // Only these two kinds stand for a single workspace. The status plays no part, so held and
    // failed rows are counted under their project too.
    const bool workspace_bound = row.opted_in && (row.destination.kind == Kind::Default || row.destination.kind == Kind::Named);
    if (workspace_bound) ++t.projects[row.destination.label()][project_of(row.record.repo).value_or("(none)")];
    // row_object fills this in, so it must run before the notes are tallied.
    std::string note_word;
    sessions.push_back(row_object(row, status, in.dry_run, note_word));
    if (row.opted_in) ++t.notes[note_word];
    if (row.failure) {
      failures.push_back({{"agent", row.record.agent}, {"reason", *row.failure}, {"session_id", row.record.session_id}});
    }
    lines.push_back(row_line(row, status));
  }

  Json waiting = Json::array();
  // Sessions past the limit were not read, so their workspace is unknown and given as null.
  if (in.counters.waiting != 0) waiting.push_back({{"sessions", in.counters.waiting}, {"workspace", nullptr}});
  Json notes = Json::object();
  for (const auto& [word, n] : t.notes) notes[word] = n;
  Json projects = Json::object();
  for (const auto& [label, by_project] : t.projects) {
    for (const auto& [project, n] : by_project) projects[label][project] = n;
  }
  Report report;
  // scanned adds ledger hits, rows and waiting sessions: 3, 9 and 4 make 16. It takes the caller's
  // unchanged count because t.unchanged also includes rows, which would then count twice. The
  // lists moved in here must not be read afterwards.
  report.json = {
      {"dry_run", in.dry_run},
      {"failed", t.failed},
      {"failures", std::move(failures)},
      {"notes", std::move(notes)},
      {"projects", std::move(projects)},
      {"redacted", t.redacted},
      {"scanned", in.counters.unchanged + in.sessions.size() + in.counters.waiting},
      {"sessions", std::move(sessions)},
      {"skipped", t.skipped},
      {"skipped_default_mismatch", held_array(in.held, kSkippedDefaultMismatch)},
      {"skipped_keychain_denied", held_array(in.held, kSkippedKeychainDenied)},
      {"skipped_max_sessions", std::move(waiting)},
      {"skipped_mixed_workspace", t.mixed},
      {"skipped_no_token", held_array(in.held, kSkippedNoToken)},
      {"skipped_unroutable", t.unroutable},
      {"unchanged", t.unchanged},
      {"unparsed", in.counters.unparsed},
      {"unreadable", in.counters.unreadable},
      {"uploaded", t.uploaded},
  };

  report.text = report_text(in, t, lines);
  return report;
}


void report(const ReportInput& input, const Out& out) {
  const Report built = build_report(input);
  // fwrite applies no format, so a "%" in a path or model name comes out as it is.
  out.json_or(built.json, [&] { std::fwrite(built.text.data(), 1, built.text.size(), stdout); });
}

}  // namespace velmora::logs

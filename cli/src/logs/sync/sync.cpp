#include "logs/sync/sync.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <velmora_token_vars/token_vars.hpp>

#include "auth/environment.hpp"
#include "auth/keychain.hpp"
#include "concurrency/cores.hpp"
#include "fs/path_text.hpp"
#include "json/member.hpp"
#include "logs/discovery/dirs.hpp"
#include "logs/discovery/list.hpp"
#include "logs/discovery/named.hpp"
#include "logs/match/roots.hpp"
#include "logs/note/write.hpp"
#include "logs/optin/config_dir.hpp"
#include "logs/optin/read.hpp"
#include "logs/reader/reader.hpp"
#include "logs/sync/clients.hpp"
#include "logs/sync/ledger.hpp"
#include "logs/sync/project.hpp"
#include "logs/sync/read_ahead.hpp"
#include "logs/sync/report.hpp"
#include "logs/sync/routing.hpp"
#include "logs/sync/run.hpp"
#include "logs/sync/stamp.hpp"
#include "logs/sync/sync_lock.hpp"
#include "logs/sync/unchanged.hpp"
#include "logs/sync/workers.hpp"
#include "signals/termination.hpp"

namespace velmora::logs {
namespace {

namespace stdfs = std::filesystem;

// Written after this many new entries, so a long first run that is stopped keeps its work.
constexpr std::uint64_t kFlushEvery = 50;

stdfs::path canonical_or_listed(const stdfs::path& path) {
  std::error_code ec;
  stdfs::path canonical = stdfs::canonical(path, ec);
  return ec ? path : canonical;
}

std::size_t workers() {
  const char* setting = std::getenv("VELMORA_SYNC_WORKERS");
  return sync_workers(setting != nullptr ? std::optional<std::string_view>(setting) : std::nullopt,
                      concurrency::usable_cores());
}

bool is_workspace_bound(const route::Destination& destination) {
  return destination.kind == route::Destination::Kind::Default || destination.kind == route::Destination::Kind::Named;
}

// Calls to the service end as soon as a termination signal arrives, and the wait between
// upload attempts ends with it: an answer that has not come by then is not waited for.
api::Settings stopped_by(signals::TerminationGuard& termination) {
  api::Settings settings;
  settings.clock.sleep = [&termination](std::chrono::nanoseconds delay) { termination.wait_for(delay); };
  settings.stop = [&termination] { return termination.requested(); };
  return settings;
}

// Drops what only the upload and its note use: the body and the turns.
void drop_upload_parts(Prepared& prepared) {
  prepared.body.reset();
  prepared.record.turns = std::vector<Turn>();
  prepared.record.agent_calls.clear();
  prepared.record.task_status.clear();
}

// One pass over the listed files. Sessions are read ahead on worker threads; everything
// whose order shows (counters, report rows, uploads, notes, the ledger) happens here, on
// the calling thread, in list order. A termination signal stops the pass before the next
// session that is not unchanged; the upload or note it cuts off is not confirmed, so that
// session stays out of the ledger.
class SyncRun {
 public:
  SyncRun(const Sync& options, std::string api_url, const AllowlistFile& allowlist, std::string routing,
          ExpectedDefault expected, Ledger& ledger, const Reader& reader, std::optional<std::set<stdfs::path>> named,
          std::size_t workers, signals::TerminationGuard& termination)
      : options_(options),
        api_url_(std::move(api_url)),
        routing_(std::move(routing)),
        ledger_(ledger),
        reader_(reader),
        named_(std::move(named)),
        termination_(termination),
        keychain_(velmora_keyring::Bounds{.stop = [&termination] { return termination.requested(); }}),
        clients_(api_url_, std::move(expected), auth::Sources{auth::process_env(), &keychain_},
                 stopped_by(termination)),
        unchanged_(allowlist, routing_),
        reads_([this](const ListedFile& file) { return read(file); }, workers) {}

  // Handles every listed file, in order; stops at the first error that ends the run.
  Result<> handle_all(const std::vector<ListedFile>& files);
  Run& run() { return run_; }
  // Whether a termination signal stopped the pass.
  bool stopped() const { return stopped_; }

 private:
  // Reads one file on a worker thread.
  ReadAhead::Read read(const ListedFile& file);
  bool uploads(const Prepared& prepared) const;
  // Queues one listed file, first handling the earliest queued ones while the window is full.
  Result<> add(const ListedFile& file);
  bool skipped(const ListedFile& file) const;
  bool unchanged(const std::optional<FileStamp>& stamp, const std::string& key);
  bool waiting(const ListedFile& file) const;
  Result<> handle(ReadAhead::Pending pending);
  // Uploads one opted-in session and, when that worked, writes its note and ledger entry.
  Result<> upload(Prepared& prepared, SessionRow& row, const ListedFile& file, const std::optional<FileStamp>& stamp);

  const Sync& options_;
  const std::string api_url_;
  const std::string routing_;
  Ledger& ledger_;
  const Reader& reader_;
  const std::optional<std::set<stdfs::path>> named_;
  signals::TerminationGuard& termination_;
  bool stopped_ = false;
  // A token read mid-run (a workspace's first session) that the keyring never answers is
  // given up as soon as a termination signal arrives, like a call to the service.
  auth::SecretServiceKeychain keychain_;
  Clients clients_;
  UnchangedTest unchanged_;
  Run run_;
  route::Repos repos_;  // shared by the workers; it locks itself
  ReadAhead reads_;  // last: its workers stop before what they use goes
};

ReadAhead::Read SyncRun::read(const ListedFile& file) {
  auto outcome = reader_.read(repos_, file.agent, file.path, file.colony);
  // What no upload will need goes here, on the thread that built it, rather than on the
  // calling thread, which handles every session in turn.
  auto* prepared = outcome ? std::get_if<std::unique_ptr<Prepared>>(&*outcome) : nullptr;
  if (prepared != nullptr && !uploads(**prepared)) drop_upload_parts(**prepared);
  return outcome;
}

bool SyncRun::uploads(const Prepared& prepared) const {
  return prepared.opted_in && !options_.dry_run && is_workspace_bound(prepared.destination);
}

bool SyncRun::skipped(const ListedFile& file) const {
  if (named_) return !named_->contains(canonical_or_listed(file.path));
  // A Codex child thread's transcript is read with its parent session.
  return file.agent == Agent::Codex && reader_.spawns.children().contains(file.path);
}

bool SyncRun::unchanged(const std::optional<FileStamp>& stamp, const std::string& key) {
  if (!stamp || options_.resync) return false;
  const LedgerEntry* entry = ledger_.find(api_url_, key);
  return entry != nullptr && unchanged_(*entry, *stamp);
}

bool SyncRun::waiting(const ListedFile& file) const {
  return file.colony && options_.max_sessions && run_.colony_uploads >= *options_.max_sessions;
}

Result<> SyncRun::add(const ListedFile& file) {
  if (skipped(file)) return {};
  std::optional<FileStamp> stamp = stamp_of(file.path);
  std::string key = stamp && !options_.resync ? canonical_text(file.path) : std::string();
  // What the ledger and the upload count say now may still change before the file's turn
  // (an earlier upload of the same file, colony uploads that reach the limit), so its
  // handler asks again; a file that turns out not to need its early read drops it.
  const bool read_early = !unchanged(stamp, key) && !waiting(file);
  while (reads_.must_wait(read_early && stamp ? stamp->size : 0)) {
    if (auto handled = handle(reads_.next()); !handled || stopped_) return handled;
  }
  reads_.add(file, stamp, std::move(key), read_early);
  return {};
}

Result<> SyncRun::handle_all(const std::vector<ListedFile>& files) {
  // A file gives at most one row: room for them all at once, rather than moving the rows
  // again each time the list grows (the last move came near the end, with the workers done).
  run_.sessions.reserve(files.size());
  for (const ListedFile& file : files) {
    if (auto added = add(file); !added || stopped_) return added;
  }
  while (!reads_.empty()) {
    if (auto handled = handle(reads_.next()); !handled || stopped_) return handled;
  }
  return {};
}

Result<> SyncRun::handle(ReadAhead::Pending pending) {
  const ListedFile& file = pending.file;
  const std::optional<FileStamp>& stamp = pending.stamp;
  if (unchanged(stamp, pending.key)) {
    ++run_.counters.unchanged;
    return {};
  }
  if (waiting(file)) {
    ++run_.counters.waiting;
    return {};
  }
  // Asked only for a file that is read, so an unchanged one still costs next to nothing.
  if (termination_.requested()) {
    stopped_ = true;
    return {};
  }

  auto outcome = pending.read ? pending.read->get() : reads_.read(file);
  if (!outcome) {
    // A session that cannot be redacted is that session's failure, not the run's: the
    // rest still sync, and it stays out of the ledger so the next run tries it again.
    SessionRow row;
    row.file = fs::path_text(file.path);
    row.opted_in = true;
    row.record.agent = file.agent == Agent::Codex ? kCodexAgent : kClaudeCodeAgent;
    row.failure = outcome.error().message();
    run_.sessions.push_back(std::move(row));
    return {};
  }
  if (std::holds_alternative<Reader::Unreadable>(*outcome)) {
    ++run_.counters.unreadable;
    return {};
  }
  if (std::holds_alternative<Reader::NotSession>(*outcome)) {
    ++run_.counters.unparsed;
    return {};
  }
  Prepared& prepared = *std::get<std::unique_ptr<Prepared>>(*outcome);

  SessionRow row;
  row.file = fs::path_text(prepared.path);
  row.opted_in = prepared.opted_in;
  row.destination = prepared.destination;
  row.redactions = prepared.redacted;
  row.turn_count = prepared.turns;
  row.tool_call_count = prepared.tool_calls;
  if (uploads(prepared)) {
    if (auto uploaded = upload(prepared, row, file, stamp); !uploaded || stopped_) return uploaded;
  }
  // The report needs neither the body nor the turns; rows stay small however many sessions there are.
  drop_upload_parts(prepared);
  row.note = std::move(prepared.note);
  row.record = std::move(prepared.record);
  run_.sessions.push_back(std::move(row));
  return {};
}

Result<> SyncRun::upload(Prepared& prepared, SessionRow& row, const ListedFile& file,
                         const std::optional<FileStamp>& stamp) {
  auto entry = clients_.entry_for(prepared.destination);
  // A signal during the token read gave the read up; whatever it came to, nothing is sent.
  if (termination_.requested()) {
    stopped_ = true;
    return {};
  }
  if (!entry) return std::unexpected(entry.error());
  if (const auto* failed = std::get_if<Clients::Failed>(*entry)) {
    row.failure = failed->reason;
    return {};
  }
  const auto* client = std::get_if<api::Client>(*entry);
  if (client == nullptr) {
    const std::string& reason = std::get<std::string>(**entry);
    row.held_reason = reason;
    ++run_.held[{prepared.destination.label(), reason}];
    return {};
  }

  const SessionRecord& record = prepared.record;
  const auto answer =
      client->post_source("agent_log", fmt::format("{} session {}", record.agent, record.session_id),
                          prepared.body.value_or(""), "personal", project_of(record.repo), prepared.origin);
  if (!answer) {
    row.failure = answer.error().message();
    return {};
  }
  row.source_id = text(*answer, "id");
  row.created = answer->is_object() && answer->value("created", nlohmann::json()) == true;
  if (prepared.note) note::write(*client, record, *prepared.note, row.source_id);
  if (file.colony && row.created) ++run_.colony_uploads;

  const bool note_failed = prepared.note && std::holds_alternative<note::Failed>(prepared.note->outcome);
  if (note_failed || !stamp) return {};
  ledger_.put(LedgerEntry{
      .api_url = api_url_,
      .path = canonical_text(prepared.path),
      .size = stamp->size,
      .mtime_secs = stamp->mtime_secs,
      .mtime_nanos = stamp->mtime_nanos,
      .detail = prepared.detail,
      .cwds = prepared.cwds,
      .destination = prepared.destination.label(),
      .routing = routing_,
      .source_id = *row.source_id,
  });
  if (ledger_.new_entries() >= kFlushEvery) return ledger_.flush(options_.dry_run);
  return {};
}

}  // namespace

Result<> sync(const Sync& options, std::string_view api_url, const Out& out) {
  // SIGTERM (the app's Cancel Sync, or the end of the app that started the run) and SIGINT
  // stop the run at the next session instead of ending it where it stands, so the ledger
  // keeps every upload the service confirmed; the process then ends by that signal. Held
  // from before the first helper thread starts.
  signals::TerminationGuard termination;
  const auto config = config_dir();
  // Before anything is read: a second run beside this one would send every session again.
  // A dry run sends nothing and writes no ledger, so it neither waits for nor is refused by
  // a run going on. Without a configuration folder there is no opt-in file, and the run
  // fails at reading it.
  std::optional<SyncLock> lock;
  if (!options.dry_run && config) {
    auto taken = SyncLock::take(*config);
    if (!taken) return std::unexpected(taken.error());
    lock.emplace(std::move(*taken));
  }
  auto dirs = session_dirs(options.claude_dir, options.codex_dir, options.hivemoor_dir);
  if (!dirs) return std::unexpected(dirs.error());
  // The spawn index reads the first line of every Codex rollout; it runs beside the listing
  // rather than before the first read.
  std::future<CodexSpawns> indexing = std::async(std::launch::async, &CodexSpawns::index, dirs->codex);
  std::optional<std::set<stdfs::path>> named;
  if (!options.sessions.empty()) {
    auto resolved = resolve_only(options.sessions);
    if (!resolved) return std::unexpected(resolved.error());
    named = std::move(*resolved);
  }
  auto allowlist = read_allowlist();
  if (!allowlist) return std::unexpected(allowlist.error());
  auto files = list_files(dirs->claude, dirs->codex, dirs->hivemoor, *allowlist, false);
  if (!files) return std::unexpected(files.error());
  if (auto checked = check_named(*files, named, dirs->claude, dirs->codex); !checked) return checked;
  const CodexSpawns spawns = indexing.get();
  const Reader reader{spawns, *allowlist, dirs->home, /*force=*/false};

  const auto app_default = app_default_workspace();
  std::string routing = routing_text(app_default, *allowlist);
  ExpectedDefault expected = expected_default(app_default, allowlist->default_workspace);
  Ledger ledger = Ledger::load(config ? std::optional(*config / "logs-synced.json") : std::nullopt);

  // The ledger keys entries by the address: "…/" and "…" are one service.
  SyncRun pass(options, velmora_token_vars::server_key(api_url), *allowlist, std::move(routing), std::move(expected), ledger, reader,
               std::move(named), workers(), termination);
  auto handled = pass.handle_all(*files);
  if (!handled) {
    // Keep what was uploaded so far; the error that stopped the run is the one to report.
    (void)ledger.flush(options.dry_run);
    return handled;
  }
  const auto flushed = ledger.flush(options.dry_run);
  const Run& run = pass.run();
  const auto held = run.held_list();
  // A run stopped by a signal reports the sessions it handled before it (what was sent is
  // in the ledger), then ends by that signal, not by a status, as its parent expects.
  report(ReportInput{run.sessions, run.counters, options.dry_run, dirs->claude, dirs->codex, held}, out);
  if (pass.stopped()) {
    if (!flushed) out.error(flushed.error().message());
    std::fflush(stdout);
    std::fflush(stderr);
    termination.finish();
  }
  if (!flushed) return flushed;
  if (const auto failed = run.failures(); failed != 0) {
    return err(fmt::format(
        "{} session(s) failed to upload; the rest were synced, and the failed ones go again on the next run", failed));
  }
  return {};
}

}  // namespace velmora::logs

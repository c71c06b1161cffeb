/*
 * Takes a list of sources from the user's consent to the final result. upload_plan confirms,
 * fetches a token, sends the sources one after another and then reports as JSON or as text. Each
 * attempt ends up in one of the two lists of Outcome, and the counts are derived from those lists.
 * A failed upload does not stop the loop, but it makes the whole run end in an error.
 */
#include "import/upload.hpp"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "auth/token.hpp"
#include "import/confirm.hpp"
#include "text/printable.hpp"

namespace velmora::import {
namespace {

using Json = nlohmann::json;

// Reads the reply leniently: a missing or mistyped member keeps its default. Such a note still
// counts as uploaded, but with created false it is reported as already present.
Uploaded uploaded_entry(std::string path, const Json& reply) {
  Uploaded entry{std::move(path), "", false};
  if (reply.is_object()) {
    if (auto id = reply.find("id"); id != reply.end() && id->is_string()) entry.id = id->get<std::string>();
    if (auto created = reply.find("created"); created != reply.end() && created->is_boolean()) {
      entry.created = created->get<bool>();
    }
  }
  return entry;
}

void print_human(const Outcome& outcome, std::size_t redacted) {
  const std::string tail = outcome.failures.empty()
                               ? std::string()
                               : fmt::format(", {} failed (run again to retry them)", outcome.failures.size());
  fmt::print("Imported {} new, {} already present ({} redacted){}.\n", outcome.created(), outcome.unchanged(), redacted,
             tail);
  // Flushed before anything goes to stderr, so the summary comes ahead of the failure lines when
  // both streams share a terminal.
  std::fflush(stdout);
  // Reasons carry the server's words, paths the file names of the import: neither may
  // drive the terminal.
  for (const auto& failure : outcome.failures) {
    fmt::print(stderr, "  failed {}: {}\n", printable(failure.path), printable(failure.reason));
  }
}

}  // namespace

std::size_t Outcome::created() const {
  return static_cast<std::size_t>(std::count_if(uploaded.begin(), uploaded.end(), [](const Uploaded& u) { return u.created; }));
}

Outcome upload(const api::Client& client, const std::vector<Source>& sources, std::string_view scope_word) {
  Outcome outcome;
  for (const auto& source : sources) {
    auto reply = client.post_source("import", source.path, source.body, scope_word, std::nullopt, std::nullopt);
    if (reply) {
      outcome.uploaded.push_back(uploaded_entry(source.path, *reply));
    } else {
      outcome.failures.push_back({source.path, reply.error().message()});
    }
  }
  return outcome;
}

void put_outcome(Json& report, const Outcome& outcome) {
  Json sources = Json::array();
  for (const auto& u : outcome.uploaded) sources.push_back({{"path", u.path}, {"id", u.id}, {"created", u.created}});
  Json failures = Json::array();
  for (const auto& f : outcome.failures) failures.push_back({{"path", f.path}, {"reason", f.reason}});
  report["created"] = outcome.created();
  report["unchanged"] = outcome.unchanged();
  report["failed"] = outcome.failures.size();
  report["sources"] = std::move(sources);
  report["failures"] = std::move(failures);
}

Result<> finish(std::size_t failed) {
  if (failed == 0) return {};
  return err(fmt::format(
      "{} file(s) failed to import; the rest were imported, and a re-run retries the failed ones", failed));
}

Result<> upload_plan(const Road& road, std::string_view api_url, const Out& out) {
  // An empty plan succeeds without a question or a token, and JSON callers still get a full report
  // with zero counts.
  if (road.sources.empty()) {
    out.json_or(road.report(Outcome{}), [] { std::fputs("Nothing to import.\n", stdout); });
    return {};
  }
  if (!road.yes) {
    // Two results are nested here: the outer one fails when the question could not be settled, the
    // inner bool is the answer itself.
    auto yes = confirm(road.sources.size(), road.scope.target);
    if (!yes) return std::unexpected(yes.error());
    if (!*yes) return err("import cancelled — nothing was uploaded");
  }
  api::Client client(api_url);
  // The token is fetched only after consent, and a failure here still comes before the first
  // upload.
  auto token = auth::token_for(api_url);
  if (!token) return std::unexpected(token.error());
  client.set_token(std::move(*token));

  const Outcome outcome = upload(client, road.sources, road.scope.word);
  // The report goes out before finish turns failures into an error. With three sources and one
  // failure, the user sees two imported and the failed path, then the error for 1 file.
  out.json_or(road.report(outcome), [&] { print_human(outcome, road.redacted); });
  return finish(outcome.failures.size());
}

}  // namespace velmora::import

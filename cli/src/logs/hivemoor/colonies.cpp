/*
 * Finds the colonies of a root folder by joining two sources: the index in sessions.json and the
 * folders under sessions. The index is read and parsed first, and note_all feeds each entry to
 * note, which keeps only usable ones. The folders are then walked, and a colony results only where
 * a folder name is also an index key. Trouble with the index is returned as an error, while
 * trouble with the folders just shortens the result.
 */
#include "logs/hivemoor/colonies.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "logs/hivemoor/root.hpp"
#include "logs/jsonl/lines.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::hivemoor {
namespace {

void note_all(Index& index, const nlohmann::json& entries) {
  if (entries.is_object()) {
    // nlohmann keeps object members sorted by name, the order the entries are taken in.
    for (const auto& [name, entry] : entries.items()) note(index, name, entry);
  } else if (entries.is_array()) {
    // Array entries have no name to fall back on, so one without its own string id is dropped.
    for (const nlohmann::json& entry : entries) note(index, std::nullopt, entry);
  }
}

}  // namespace

void note(Index& index, std::optional<std::string_view> fallback_id, const nlohmann::json& entry) {
  std::optional<std::string> id;
  if (entry.is_object() && entry.contains("id") && entry["id"].is_string()) {
    id = entry["id"].get<std::string>();
  } else if (fallback_id) {
    id = std::string(*fallback_id);
  }
  // The contains test must come before the lookup, because reading a missing key of a const JSON
  // object is undefined.
  if (!id || !entry.is_object() || !entry.contains("repo") || !entry["repo"].is_string()) return;
  const std::string& repo = entry["repo"].get_ref<const std::string&>();
  // Repos that do not form a root, such as "acme" or "a/b/c", are skipped. A later valid entry
  // replaces an earlier one with the same id; a later invalid one leaves it in place.
  if (url_of(repo)) index.insert_or_assign(std::move(*id), repo);
}

std::expected<std::vector<Colony>, std::string> colonies(const std::filesystem::path& folder) {
  const std::filesystem::path index_path = folder / "sessions.json";
  std::error_code error;
  // No index, no colonies; any other trouble with it is the listing's failure.
  if (std::filesystem::status(index_path, error).type() == std::filesystem::file_type::not_found) return std::vector<Colony>{};
  const std::expected<std::string, std::string> text = jsonl::read_file(index_path);
  if (!text) return std::unexpected(fmt::format("could not read {}: {}", index_path.string(), text.error()));
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& parse_error) {
    // A syntax error, or a number too large for a double (which the parser reports as out of range).
    return std::unexpected(fmt::format("{}: not valid JSON ({})", index_path.string(), parse_error.what()));
  }
  Index index;
  // The entries may sit under "sessions" or be the whole document; a value that is neither object
  // nor array adds nothing.
  note_all(index, parsed.is_object() && parsed.contains("sessions") ? parsed["sessions"] : parsed);

  std::vector<Colony> found;
  std::filesystem::directory_iterator entries(folder / "sessions", error);
  // A missing sessions folder means no colony is present, which is an empty result and not an
  // error.
  if (error) return found;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::error_code status_error;
    if (!it->is_directory(status_error)) continue;
    const std::string name = it->path().filename().string();
    // Index keys come from JSON text, which is UTF-8, so another kind of name could not match.
    if (!utf8::valid(name)) continue;
    const auto indexed = index.find(name);
    if (indexed == index.end()) continue;
    // The dereference of url_of relies on note having stored only repos that url_of accepts;
    // loosening that check would break it.
    found.push_back(Colony{
        .id = name,
        .root = *url_of(indexed->second),
        .transcripts = it->path() / "transcripts" / "-workspace",
    });
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::stable_sort(found.begin(), found.end(), [](const Colony& a, const Colony& b) { return a.id < b.id; });
  return found;
}

}  // namespace velmora::logs::hivemoor

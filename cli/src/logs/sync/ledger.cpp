/*
 * Keeps the record of uploaded session files in memory and on disk. load reads the file and hands
 * the text to parse_ledger, which rejects the whole text over one bad entry; put changes the map
 * and counts the change; flush writes the map out through serialise_ledger when a new entry or an
 * unusable file calls for it. The counter and the rewrite flag carry that decision, and both are
 * cleared after a successful write, so a failed flush can be tried again.
 */
#include "logs/sync/ledger.hpp"


#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <limits>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "fs/path_text.hpp"
#include "fs/read_file.hpp"
#include "fs/replace_file.hpp"

namespace velmora::logs {
namespace {

namespace stdfs = std::filesystem;




// ---- parsing -------------------------------------------------------------

using simdjson::dom::element;
using simdjson::dom::element_type;

// The ten members of an entry, in file order; a bit per member notices repeats and gaps.
enum Member : unsigned {
  // The values double as bit positions in entry_of, so kMemberCount must stay last: with ten
  // members the complete mask is (1u << 10) - 1 = 1023.
  kApiUrl,
  kPath,
  kSize,
  kSecs,
  kNanos,
  kDetail,
  kCwds,
  kDestination,
  kRouting,
  kSourceId,
  kMemberCount
};
// A new member needs a row here as well as an enum value; without the row its bit is never set and
// entry_of rejects every entry.
constexpr std::pair<std::string_view, Member> kMembers[] = {
    {"api_url", kApiUrl}, {"path", kPath},     {"size", kSize},       {"mtime_secs", kSecs},
    {"mtime_nanos", kNanos}, {"detail", kDetail}, {"cwds", kCwds}, {"destination", kDestination},
    {"routing", kRouting},  {"source_id", kSourceId},
};

// A JSON integer of at least 0 that fits `T` (fractions, signs and other types do not).
template <class T>
std::optional<T> unsigned_of(element value) {
  if (value.type() != element_type::UINT64 && value.type() != element_type::INT64) return std::nullopt;
  std::uint64_t n = 0;
  // simdjson reports a negative integer as an error here, and the limit catches values too wide
  // for T: 4294967296 is refused for a 32-bit field.
  if (value.get_uint64().get(n) != simdjson::SUCCESS || n > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(n);
}

template <class T>
bool take_unsigned(element value, T& out) {
  const auto n = unsigned_of<T>(value);
  out = n.value_or(0);
  return n.has_value();
}

bool string_of(element value, std::string& out) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  // Copies the text, since the view points into the parser's buffers, which end with parse_ledger.
  out.assign(text);
  return true;
}

// One entry, or none when a member is missing, mistyped or given twice. Other members
// are ignored (and dropped on the next write).
std::optional<LedgerEntry> entry_of(element value) {
  simdjson::dom::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  LedgerEntry entry;
  unsigned seen = 0;
  for (const auto field : object) {
    const auto* known = std::find_if(std::begin(kMembers), std::end(kMembers),
                                     [&](const auto& m) { return m.first == field.key; });
    if (known == std::end(kMembers)) continue;
    // For example, "size" has the value 2 and gives bit 4; finding that bit already set means the
    // member was repeated.
    const unsigned bit = 1u << known->second;
    if (seen & bit) return std::nullopt;
    seen |= bit;
    bool ok = true;
    switch (known->second) {
      case kApiUrl: ok = string_of(field.value, entry.api_url); break;
      case kPath: ok = string_of(field.value, entry.path); break;
      case kDestination: ok = string_of(field.value, entry.destination); break;
      case kRouting: ok = string_of(field.value, entry.routing); break;
      case kSourceId: ok = string_of(field.value, entry.source_id); break;
      case kSize: ok = take_unsigned(field.value, entry.size); break;
      case kSecs: ok = take_unsigned(field.value, entry.mtime_secs); break;
      case kNanos: ok = take_unsigned(field.value, entry.mtime_nanos); break;
      case kDetail: {
        std::string word;
        const auto level = string_of(field.value, word) ? detail_from_word(word) : std::nullopt;
        ok = level.has_value();
        entry.detail = level.value_or(Detail::Full);
        break;
      }
      case kCwds: {
        simdjson::dom::array cwds;
        ok = field.value.get_array().get(cwds) == simdjson::SUCCESS;
        if (ok) {
          // After the first element that is not a string, the rest are neither read nor stored, as
          // && stops before emplace_back.
          for (const auto cwd : cwds) ok = ok && string_of(cwd, entry.cwds.emplace_back());
        }
        break;
      }
      case kMemberCount: break;
    }
    if (!ok) return std::nullopt;
  }
  if (seen != (1u << kMemberCount) - 1) return std::nullopt;
  return entry;
}

}  // namespace

std::optional<std::vector<LedgerEntry>> parse_ledger(std::string_view text) {
  // The parser owns the document that root, list and the entries' elements refer to, so it must
  // live until the last entry_of call.
  simdjson::dom::parser parser;
  element root;
  if (parser.parse(simdjson::padded_string(text)).get(root) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::object file;
  if (root.get_object().get(file) != simdjson::SUCCESS) return std::nullopt;
  std::optional<std::uint32_t> version;
  std::optional<simdjson::dom::array> list;
  unsigned seen = 0;
  for (const auto field : file) {
    const unsigned bit = field.key == "version" ? 1 : field.key == "entries" ? 2 : 0;
    if (bit == 0) continue;
    if (seen & bit) return std::nullopt;
    seen |= bit;
    if (bit == 1) {
      version = unsigned_of<std::uint32_t>(field.value);
    } else if (simdjson::dom::array entries; field.value.get_array().get(entries) == simdjson::SUCCESS) {
      // A member of another type leaves list empty, which the check after the loop refuses.
      list = entries;
    }
  }
  if (!version || *version != 1 || !list) return std::nullopt;
  std::vector<LedgerEntry> entries;
  entries.reserve(list->size());
  for (const auto item : *list) {
    auto entry = entry_of(item);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::string serialise_ledger(const Ledger::Entries& entries) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [api_url, paths] : entries) {
    for (const auto& [path, e] : paths) {
      // ordered_json keeps insertion order, so the assignments below fix the order of the members
      // in the file.
      nlohmann::ordered_json item;
      item["api_url"] = e.api_url;
      item["path"] = e.path;
      item["size"] = e.size;
      item["mtime_secs"] = e.mtime_secs;
      item["mtime_nanos"] = e.mtime_nanos;
      item["detail"] = std::string(detail_word(e.detail));
      item["cwds"] = e.cwds;
      item["destination"] = e.destination;
      item["routing"] = e.routing;
      item["source_id"] = e.source_id;
      list.push_back(std::move(item));
    }
  }
  nlohmann::ordered_json file;
  file["version"] = 1;
  file["entries"] = std::move(list);
  // The replace handler puts U+FFFD in place of invalid UTF-8, for instance in a path, where the
  // default strict handler would throw.
  return file.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Ledger Ledger::load(std::optional<stdfs::path> path) {
  Ledger ledger;
  ledger.path_ = std::move(path);
  if (!ledger.path_) return ledger;
  const auto bytes = fs::read_file(*ledger.path_);
  if (!bytes) {
    // A missing file needs no repair, but any other read error sets the flag, so that flush writes
    // even without new entries.
    ledger.rewrite_ = bytes.error() != std::errc::no_such_file_or_directory;
    return ledger;
  }
  auto entries = parse_ledger(*bytes);
  if (!entries) {
    // Costs one full upload, which the service answers as unchanged where it can.
    ledger.rewrite_ = true;
    return ledger;
  }
  for (auto& entry : *entries) {
    // Both keys are copied before the entry is moved; insert_or_assign then lets a later duplicate
    // replace the earlier one.
    std::string api_url = entry.api_url;
    std::string key = entry.path;
    ledger.entries_[std::move(api_url)].insert_or_assign(std::move(key), std::move(entry));
  }
  return ledger;
}

// The pointer refers into the map, so a later put for the same key overwrites the entry it points
// at.
const LedgerEntry* Ledger::find(std::string_view api_url, std::string_view path) const {
  const auto outer = entries_.find(api_url);
  if (outer == entries_.end()) return nullptr;
  const auto inner = outer->second.find(path);
  return inner == outer->second.end() ? nullptr : &inner->second;
}

void Ledger::put(LedgerEntry entry) {
  std::string api_url = entry.api_url;
  std::string key = entry.path;
  entries_[std::move(api_url)].insert_or_assign(std::move(key), std::move(entry));
  ++new_entries_;
}

Result<> Ledger::flush(bool dry_run) {
  if (dry_run || !path_ || (new_entries_ == 0 && !rewrite_)) return {};
  const std::string bytes = serialise_ledger(entries_);
  stdfs::path folder = path_->parent_path();
  if (folder.empty()) {
    // A bare name such as `ledger.json` has no parent and goes to the current folder; an empty
    // path or a root is refused.
    if (!path_->has_filename() || *path_ == path_->root_path()) return err("the ledger path has no parent");
    folder = ".";
  }
  std::error_code ec;
  stdfs::create_directories(folder, ec);
  if (ec) return err(fmt::format("could not create {}: {}", fs::path_text(folder), ec.message()));
  // The ledger holds where each session went: readable by its owner only, whatever was there.
  if (auto failure = fs::replace_file(*path_, bytes, 0600, /*keep_mode=*/false)) {
    return err(fmt::format("could not write {}: {}", fs::path_text(*path_), failure.message()));
  }
  new_entries_ = 0;
  rewrite_ = false;
  return {};
}

}  // namespace velmora::logs

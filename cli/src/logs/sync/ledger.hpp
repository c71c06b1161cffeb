#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "logs/detail.hpp"

namespace velmora::logs {

// What the last successful upload of one session file looked like.
struct LedgerEntry {
  std::string api_url;
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t mtime_secs = 0;
  std::uint32_t mtime_nanos = 0;
  Detail detail = Detail::Full;
  std::vector<std::string> cwds;
  std::string destination;
  std::string routing;
  std::string source_id;

  friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

// The sync ledger `logs-synced.json`: per API address and session file, the last upload.
// Loaded once per run, written whole through a temporary file and a rename.
class Ledger {
 public:
  // Entries by API address, then path, both ordered byte-wise.
  using Paths = std::map<std::string, LedgerEntry, std::less<>>;
  using Entries = std::map<std::string, Paths, std::less<>>;

  // Never fails: a missing file is an empty ledger, an unusable one an empty ledger
  // that is rewritten at the next write. Without a path nothing is loaded or written.
  static Ledger load(std::optional<std::filesystem::path> path);

  const LedgerEntry* find(std::string_view api_url, std::string_view path) const;
  // Replaces an entry with the same key; counts as one new entry.
  void put(LedgerEntry entry);

  // Writes the file when there is something to write; never on a dry run.
  Result<> flush(bool dry_run);

  const Entries& entries() const { return entries_; }
  std::uint64_t new_entries() const { return new_entries_; }
  bool rewrite() const { return rewrite_; }

 private:
  std::optional<std::filesystem::path> path_;
  Entries entries_;
  std::uint64_t new_entries_ = 0;
  bool rewrite_ = false;
};

// The file's bytes: pretty JSON, two-space indentation, no final newline.
std::string serialise_ledger(const Ledger::Entries& entries);

// The entries of a ledger file in file order, or none when the text is not a usable
// version 1 ledger (invalid JSON, trailing data, a missing, mistyped or repeated member).
std::optional<std::vector<LedgerEntry>> parse_ledger(std::string_view text);

}  // namespace velmora::logs

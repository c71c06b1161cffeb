// The sync ledger file: whatever parses, written back, parses to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logs/sync/ledger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmora::logs::Ledger;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = velmora::logs::parse_ledger(text);
  if (!parsed) return 0;
  Ledger::Entries entries;
  // A later entry with the same api_url and path replaces the earlier one, so duplicates in the
  // input are gone before the two maps are compared.
  for (const auto& entry : *parsed) entries[entry.api_url][entry.path] = entry;
  const auto again = velmora::logs::parse_ledger(velmora::logs::serialise_ledger(entries));
  // Input that doesn't parse is fine, but text the serialiser wrote itself must parse.
  if (!again) std::abort();
  Ledger::Entries reread;
  for (const auto& entry : *again) reread[entry.api_url][entry.path] = entry;
  if (reread != entries) std::abort();
  return 0;
}

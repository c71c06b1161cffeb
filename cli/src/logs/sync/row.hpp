#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logs/note/plan.hpp"
#include "logs/record/record.hpp"
#include "logs/route/destination.hpp"

namespace velmora::logs {

// Why an opted-in session was held back: its destination has no usable sign-in.
inline constexpr std::string_view kSkippedNoToken = "skipped_no_token";
inline constexpr std::string_view kSkippedKeychainDenied = "skipped_keychain_denied";
inline constexpr std::string_view kSkippedDefaultMismatch = "skipped_default_mismatch";

// One session read in a sync run, as the report needs it: the record without its turns
// (the upload body and turns are dropped once the session is handled), what the reader
// found and what the run did with it.
struct SessionRow {
  SessionRecord record;
  std::string file;
  bool opted_in = false;
  route::Destination destination;
  std::uint64_t redactions = 0;
  std::uint64_t turn_count = 0;
  std::uint64_t tool_call_count = 0;
  std::optional<note::Planned> note;

  std::optional<std::string> held_reason;
  std::optional<std::string> failure;
  std::optional<std::string> source_id;
  bool created = false;
};

// Sessions held for one (destination label, reason).
struct Held {
  std::string workspace;
  std::string reason;
  std::uint64_t sessions = 0;

  friend bool operator==(const Held&, const Held&) = default;
};

// Files of a run that have no row.
struct Counters {
  std::uint64_t unreadable = 0;
  std::uint64_t unparsed = 0;
  std::uint64_t unchanged = 0;  // ledger hits
  std::uint64_t waiting = 0;    // colony files left for a later run by --max-sessions
};

}  // namespace velmora::logs

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logs/detail.hpp"
#include "logs/note/plan.hpp"
#include "logs/record/record.hpp"
#include "logs/route/destination.hpp"

namespace velmora::logs {

// One read session, ready for upload or for showing.
struct Prepared {
  SessionRecord record;             // detail, home elision, clipping, first redaction, cap, model marks
  std::optional<std::string> body;  // the upload body; present when opted in or forced
  std::filesystem::path path;       // the transcript as the caller named it
  std::vector<std::string> cwds;    // working directories as read (a colony's root)
  bool opted_in = false;
  Detail detail = Detail::Full;
  std::uint64_t redacted = 0;       // findings of both redaction passes
  std::uint64_t turns = 0;          // main-session turns after the cap
  std::uint64_t tool_calls = 0;     // their tool calls
  route::Destination destination;   // only meaningful when opted in
  std::optional<note::Planned> note;
  std::optional<std::string> origin;  // the colony id of a colony transcript

  // Filled in by the sync run.
  std::optional<std::string> id;
  bool created = false;
  std::optional<std::string> reason;
  std::optional<std::string> status;
};

}  // namespace velmora::logs

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include <simdjson.h>

#include "logs/jsonl/lines.hpp"
#include "logs/jsonl/parse.hpp"
#include "logs/record/record.hpp"

namespace velmora::logs::jsonl {

// Calls one turn of a reader holds at most.
inline constexpr std::size_t kMaxCallsPerTurn = 128;
// Bytes a stored tool output keeps (head and tail).
inline constexpr std::size_t kOutputClip = 4096;

// Room for the turns a transcript of some size is likely to hold is made before its first
// line, so that they are not moved again and again as the list grows: a turn for every this
// many bytes, which transcripts as written seldom go below, up to a bound, past which the
// list grows as it needs. Room no turn takes is never touched.
inline constexpr std::uint64_t kBytesPerTurn = 2048;
inline constexpr std::uint64_t kMaxTurnsAhead = 65536;

inline std::size_t turns_ahead(std::uint64_t file_bytes) {
  return static_cast<std::size_t>(std::min(file_bytes / kBytesPerTurn, kMaxTurnsAhead));
}

// A transcript reader: takes the lines in order, then gives the record, if any.
class RecordCollector : public LineSink {
 public:
  virtual std::optional<SessionRecord> finish() = 0;
  // Told the size of the file before its first line.
  virtual void expect_bytes(std::uint64_t bytes) = 0;

 protected:
  // The line as one JSON value, parsed in place; valid until the next call.
  std::optional<simdjson::dom::element> parse_line(std::string_view line) {
    return parse_value(parser_, line, true);
  }

 private:
  simdjson::dom::parser parser_;
};

// Where a reader put a tool call: turn index and call index within the turn.
struct CallPosition {
  std::size_t turn = 0;
  std::size_t call = 0;
};

// Feeds a whole text, taken to be UTF-8, to the reader.
std::optional<SessionRecord> collect_text(std::string_view text, RecordCollector& collector);

// Streams a file to the reader; the file must be a regular file of UTF-8 text.
std::expected<SessionRecord, ReadFailure> collect_file(const std::filesystem::path& path, RecordCollector& collector);

}  // namespace velmora::logs::jsonl

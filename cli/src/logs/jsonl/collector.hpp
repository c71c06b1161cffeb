#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "logs/jsonl/lines.hpp"
#include "logs/record/record.hpp"

namespace velmora::logs::jsonl {

// A transcript reader: takes the lines in order, then gives the record, if any.
class RecordCollector : public LineSink {
 public:
  virtual std::optional<SessionRecord> finish() = 0;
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

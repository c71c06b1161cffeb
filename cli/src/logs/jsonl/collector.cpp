/*
 * Drives a RecordCollector over a text or a file and turns its outcome into a record or a
 * ReadFailure.
 */
#include "logs/jsonl/collector.hpp"

namespace velmora::logs::jsonl {

std::optional<SessionRecord> collect_text(std::string_view text, RecordCollector& collector) {
  split_lines(text, collector);
  return collector.finish();
}

std::expected<SessionRecord, ReadFailure> collect_file(const std::filesystem::path& path, RecordCollector& collector) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  // The size is only a hint, so failing to get it is not an error here; read_lines decides whether
  // the file is readable.
  if (!ec) collector.expect_bytes(bytes);
  if (!read_lines(path, collector)) return std::unexpected(ReadFailure::Unreadable);
  std::optional<SessionRecord> record = collector.finish();
  if (!record) return std::unexpected(ReadFailure::NotSession);
  return std::move(*record);
}

}  // namespace velmora::logs::jsonl

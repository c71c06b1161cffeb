#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/api/records/pages.hpp"
#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct Answer {
  QString answer;
  std::vector<Citation> citations;
  std::optional<QString> status;  // exactly "pending": the answer waits for a model job
  std::optional<QString> poll;    // the job's path
  std::optional<std::int64_t> retryAfter;

  bool isPending() const { return status == QStringLiteral("pending"); }

  static constexpr const char* wireName = "Answer";
  static json::Decoded<Answer> fromJson(const nlohmann::json& value);
  friend bool operator==(const Answer&, const Answer&) = default;
};

struct JobState {
  QString status;

  static constexpr const char* wireName = "JobState";
  static json::Decoded<JobState> fromJson(const nlohmann::json& value);
};

struct NoteResult {
  QString id;
  std::optional<QString> url;
  std::optional<std::int64_t> version;
  std::optional<std::int64_t> redacted;
  std::optional<bool> unchanged;

  QString slug() const;  // the last piece of `id`, or `id` when it has none

  static constexpr const char* wireName = "NoteResult";
  static json::Decoded<NoteResult> fromJson(const nlohmann::json& value);
  friend bool operator==(const NoteResult&, const NoteResult&) = default;
};

}  // namespace velmora::kit::api

#pragma once

#include "kit/cli_records/session_record.hpp"
#include "kit/json/decoded.hpp"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velmora::kit::sessions {

// The app's reading of `velmora --json logs show <file>`: the record `logs sync` would
// upload, parsed and as text. A missing key and null both give the default.
struct SessionShow {
  QString file;
  bool optedIn = false;
  std::int64_t redacted = 0;
  std::optional<SessionRecord> record;
  std::optional<QString> body;

  // "--json" "logs" "show" "--" FILE: a file named like an option stays a file.
  static QStringList arguments(const QString& file);
  // The record when the program parsed it, else `body` decoded after the repair.
  std::optional<SessionRecord> displayRecord() const;
  // Doubles every backslash that does not begin a valid JSON escape.
  static QString repairEscapes(const QString& text);

  static constexpr const char* wireName = "SessionShow";
  static json::Decoded<SessionShow> fromJson(const nlohmann::json& value);
  bool operator==(const SessionShow&) const = default;
};

}  // namespace velmora::kit::sessions

#pragma once

#include <filesystem>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "logs/sync/row.hpp"
#include "out.hpp"

namespace velmora::logs {

struct ReportInput {
  std::span<const SessionRow> sessions;
  Counters counters;
  bool dry_run = false;
  std::filesystem::path claude_dir;
  std::filesystem::path codex_dir;
  std::span<const Held> held;
};

// The sync report: one JSON object (the contract with the desktop app) and its text form.
struct Report {
  nlohmann::json json;
  std::string text;
};
Report build_report(const ReportInput& input);

// Prints the report in the output mode; cannot fail.
void report(const ReportInput& input, const Out& out);

}  // namespace velmora::logs

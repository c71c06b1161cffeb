#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The colonies of a Hivemoor root folder and where their Claude Code transcripts are.
namespace velmora::logs::hivemoor {

struct Colony {
  std::string id;
  std::string root;  // "hivemoor://<owner>/<name>"
  std::filesystem::path transcripts;

  friend bool operator==(const Colony&, const Colony&) = default;
};

// Colony id → "<owner>/<name>", as the session index gives it.
using Index = std::map<std::string, std::string, std::less<>>;

// Adds one entry of the session index; its own `id` wins over `fallback_id`.
void note(Index& index, std::optional<std::string_view> fallback_id, const nlohmann::json& entry);

// The colonies of the root folder that are both indexed and present, sorted by id, or the
// reason the index could not be read.
std::expected<std::vector<Colony>, std::string> colonies(const std::filesystem::path& folder);

}  // namespace velmora::logs::hivemoor

#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The values of the text report's lines; a missing or mistyped member takes its default.
namespace velmora::status {

// The texts that are present and not empty, joined with one blank.
std::string words(std::initializer_list<std::optional<std::string>> texts);

// Queue lines (the queue as reported, with `newest_error`).
std::string job_counts(const nlohmann::json& queue);
std::string model_text(const nlohmann::json& queue);
std::string budget_text(const nlohmann::json& queue);
std::string sources_text(const nlohmann::json& queue);
std::string newest_error_text(const nlohmann::json& queue);

// Dreaming lines.
std::string dreaming_state(const nlohmann::json& dreaming);
std::string aliases_text(const nlohmann::json& dreaming);

// The Apps lines; none means only the owner may list apps.
std::vector<std::string> apps_lines(const std::optional<nlohmann::json>& apps);

}  // namespace velmora::status

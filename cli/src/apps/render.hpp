#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "apps/command.hpp"

// The human texts of the `apps` answers; a missing or mistyped member prints its default.
namespace velmora::apps {

// The issued credential, shown this once, with the hint to revoke it.
std::string issued_text(const nlohmann::json& reply);
// The apps and their keys; never a secret.
std::string listed_text(const nlohmann::json& reply);
std::string revoked_text(const nlohmann::json& reply, const Revoke& command);
std::string forgotten_text(const nlohmann::json& reply, const Forget& command);
// An export in both modes: two-space indentation, keys sorted.
std::string pretty_text(const nlohmann::json& reply);

}  // namespace velmora::apps

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace velmora::view {

// One answer of the local viewer.
struct Reply {
  std::uint16_t status = 200;
  std::string content_type;
  std::string body;
  std::optional<std::string> location;

  static Reply json(std::uint16_t status, const nlohmann::json& value);
  static Reply text(std::uint16_t status, std::string_view message);
  static Reply redirect(std::string location);
};

// "OK", "Not Found" … for the codes the viewer names; "Error" for any other.
std::string_view reason_phrase(std::uint16_t status);

// The status line and headers in their fixed order, ended by the blank line.
std::string reply_head(const Reply& reply);

}  // namespace velmora::view

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "view/reply.hpp"
#include "view/upstream.hpp"
#include "view/web_files.hpp"

namespace velmora::view {

// What every connection thread reads; built once at start and never changed.
struct Server {
  std::string token;  // the run token: 64 lower-case hexadecimal characters
  std::string api;    // the API address without trailing "/" and without user-info
  std::shared_ptr<const Upstream> upstream;
  std::uint16_t port = 0;
  std::span<const WebFile> files = web_files();
  // A reply not written whole by then is cut off and its connection's place freed.
  std::chrono::milliseconds reply_deadline{60'000};

  Reply proxy(std::string_view path, std::string_view query) const;
};

}  // namespace velmora::view

#pragma once

#include <string_view>

#include "api/client.hpp"
#include "error.hpp"

namespace velmora::view {

// Where the forwarder gets API answers; shared read-only by every connection thread.
class Upstream {
 public:
  virtual ~Upstream() = default;
  // One GET of `path_and_query` (beginning "/v1/"): status and body of any answer, or
  // the failure when no answer could be had.
  virtual Result<api::Reply> fetch(std::string_view path_and_query) const = 0;
};

// The service itself, through the program's API client and the workspace's token.
class ClientUpstream final : public Upstream {
 public:
  explicit ClientUpstream(api::Client client) : client_(std::move(client)) {}
  Result<api::Reply> fetch(std::string_view path_and_query) const override { return client_.fetch(path_and_query); }

 private:
  api::Client client_;
};

}  // namespace velmora::view

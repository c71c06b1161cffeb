#pragma once

#include <memory>

#include "kit/brain/brain_upstream.hpp"

namespace velmora::kit::brain {

// Fetches from the server through a manager of its own that sends and keeps no cookie,
// caches nothing and follows a redirect only within the origin it started at.
class NetworkBrainUpstream final : public BrainUpstream {
 public:
  // `maxBody`: a body longer than this is not read further (smaller only in tests).
  explicit NetworkBrainUpstream(qint64 maxBody = kMaxUpstreamBody);
  ~NetworkBrainUpstream() override;
  NetworkBrainUpstream(const NetworkBrainUpstream&) = delete;
  NetworkBrainUpstream& operator=(const NetworkBrainUpstream&) = delete;

  QCoro::Task<std::expected<UpstreamAnswer, UpstreamFailure>> fetch(UpstreamRequest request,
                                                                    async::CancelToken cancel) override;

 private:
  struct Network;  // keeps QtNetwork out of this header
  std::unique_ptr<Network> network_;
  qint64 maxBody_;
  // Set false first when this goes, so a fetch resumed by the abort touches nothing of ours.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora::kit::brain

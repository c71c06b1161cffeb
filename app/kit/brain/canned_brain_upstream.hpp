#pragma once

#include <QString>

#include "kit/brain/brain_upstream.hpp"

namespace velmora::kit::brain {

// Answers from the canned folder, so that nothing leaves the machine: API reads from its
// canned answers, everything else from regular files under its web/ folder ("/brain" is
// web/brain.html), else an empty 404.
class CannedBrainUpstream final : public BrainUpstream {
 public:
  explicit CannedBrainUpstream(QString folder);

  QCoro::Task<std::expected<UpstreamAnswer, UpstreamFailure>> fetch(UpstreamRequest request,
                                                                    async::CancelToken cancel) override;

 private:
  QString folder_;
};

}  // namespace velmora::kit::brain

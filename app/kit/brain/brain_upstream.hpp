#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <qcoro/qcorotask.h>

#include <expected>

#include "kit/async/cancel_token.hpp"
#include "kit/brain/forward_plan.hpp"

// Where the brain forwarder fetches what the page asked for: the server, or a folder.
namespace velmora::kit::brain {

struct UpstreamAnswer {
  int status = 0;
  QList<QPair<QByteArray, QByteArray>> headers;  // as received, not yet filtered
  QByteArray body;
};

enum class UpstreamFailure {
  Unreachable,  // no whole answer: refused, reset, timed out, not HTTP
  TooLarge,     // a body over the limit
  Cancelled,    // the page went away first
};

// A body longer than this is not read further.
inline constexpr qint64 kMaxUpstreamBody = qint64{64} << 20;

class BrainUpstream {
 public:
  virtual ~BrainUpstream() = default;
  virtual QCoro::Task<std::expected<UpstreamAnswer, UpstreamFailure>> fetch(UpstreamRequest request,
                                                                            async::CancelToken cancel) = 0;
};

}  // namespace velmora::kit::brain

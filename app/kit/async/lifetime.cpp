/*
 * Ends an owner by clearing its shared flag, then cancelling its tokens.
 */
#include "kit/async/lifetime.hpp"

namespace velmora::kit::async {

void Lifetime::end() {
  *flag_ = false;
  group_.cancel();
}

}  // namespace velmora::kit::async

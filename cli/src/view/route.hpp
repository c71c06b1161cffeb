#pragma once

#include "view/head.hpp"
#include "view/reply.hpp"
#include "view/server.hpp"

namespace velmora::view {

// The answer to one parsed request: the Host check, then the method, then the run
// token, then the API forwarder, the page, a table file, a redirect or 404.
Reply answer(const Server& server, const Head& head);

}  // namespace velmora::view

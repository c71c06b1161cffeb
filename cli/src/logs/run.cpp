#include "logs/run.hpp"

#include "logs/optin/commands.hpp"
#include "logs/show/show.hpp"
#include "logs/status/status.hpp"
#include "logs/sync/sync.hpp"
#include "overloaded.hpp"

namespace velmora::logs {

Result<> run(const Command& command, std::string_view api_url, const Out& out) {
  return std::visit(Overloaded{
                        [&](const Allow& c) { return allow(c, out); },
                        [&](const Deny& c) { return deny(c, out); },
                        [&](const Workspace& c) { return set_workspace(c, out); },
                        [&](const Status&) { return status(out); },
                        [&](const DefaultWorkspace& c) { return set_default_workspace(c, out); },
                        [&](const Sync& c) { return sync(c, api_url, out); },
                        [&](const Show& c) { return show(c, out); },
                    },
                    command);
}

}  // namespace velmora::logs

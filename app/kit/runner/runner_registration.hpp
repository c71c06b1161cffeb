#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

#include "kit/api/api_client.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_connection.hpp"

// This machine as the workspace's local job runner: the member's own registrations on the
// service. Each call copies the client into its frame, as the client's own operations do.
namespace velmora::kit::runner {

QCoro::Task<api::Result<std::vector<RunnerConnection>>> myRunners(api::APIClient client,
                                                                   async::CancelToken cancel = {});
// The model is sent trimmed, as an isolated local runner of `agent`.
QCoro::Task<api::Result<RunnerConnection>> setRunner(api::APIClient client, api::ModelRole role, RunnerAgent agent,
                                                     QString model, async::CancelToken cancel = {});
QCoro::Task<api::Result<void>> removeRunner(api::APIClient client, api::ModelRole role,
                                            async::CancelToken cancel = {});

}  // namespace velmora::kit::runner

#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "kit/api/api_client.hpp"

namespace velmora::kit::api {

// One request of a page, given the client of the active workspace.
template <class T>
using ApiOperation = std::function<QCoro::Task<Result<T>>(APIClient)>;

// How a page model reaches the service: the workspace model's call road, which builds the
// client and hands the operation's value or error back unchanged.
template <class T>
using ApiRoad = std::function<QCoro::Task<Result<T>>(ApiOperation<T>)>;

}  // namespace velmora::kit::api

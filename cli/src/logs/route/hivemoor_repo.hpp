#pragma once

#include <optional>
#include <string_view>

#include "logs/route/repo.hpp"

namespace velmora::logs::hivemoor {

// The facts of "hivemoor://<owner>/<name>": top the root itself, the name, and a remote
// on the public GitHub host owned by the owner. Nothing for any other number of pieces.
std::optional<route::Repo> repo_of(std::string_view root);

}  // namespace velmora::logs::hivemoor

#pragma once

namespace velmora::logs {

// How much of a session is sent, ordered from least to most.
enum class Detail { Summary, Messages, Full };

}  // namespace velmora::logs

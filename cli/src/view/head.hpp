#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The request head of the local viewer, parsed without any I/O so that any byte
// sequence can be fed to it.
namespace velmora::view {

// More buffered bytes than this without the blank line is a bad request.
inline constexpr std::size_t kMaxHeadBytes = 16'384;

struct Head {
  std::string method;
  std::string target;  // raw, never percent-decoded
  std::optional<std::string> host;
};

// Where the head ends in what was received: the offset of the first "\r\n\r\n", or npos.
std::size_t head_end(std::string_view received);

// The head in `received` (everything read so far, holding the blank line); nullopt when
// the bytes are not UTF-8, the request line or a header line is malformed, the head has
// no blank line or it names two Host headers.
std::optional<Head> parse_head(std::string_view received);

}  // namespace velmora::view

/*
 * Runs the request loop: a line is read, handle turns it into an answer, and the answer is written
 * before the next line is read. Answers therefore keep the order of the requests. The end of the
 * input is success, while a failed read or write ends the loop with an error.
 */
#include "mcp/serve.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "json/write.hpp"
#include "mcp/envelope.hpp"
#include "mcp/handle.hpp"
#include "mcp/line_reader.hpp"
#include "text/utf8.hpp"

namespace velmora::mcp {
namespace {

// Each answer is flushed at once: the client waits for it before it sends more.
Result<> write_line(std::FILE* output, std::string line) {
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), output) != line.size()) {
    return err(fmt::format("could not write stdout: {}", std::strerror(errno)));
  }
  if (std::fflush(output) != 0) return err(fmt::format("could not flush stdout: {}", std::strerror(errno)));
  return {};
}

}  // namespace

Result<> serve(const api::Client& client) { return serve(client, stdin, stdout); }

Result<> serve(const api::Client& client, std::FILE* input, std::FILE* output) {
  LineReader reader(input);
  for (;;) {
    auto line = reader.next();
    if (!line) return err(fmt::format("could not read stdin: {}", line.error()));
    if (!*line) return {};
    std::optional<std::string> answer;
    // No text is kept to take an id from, so the error carries a null id; the loop then goes on
    // with the next line.
    if ((*line)->too_long) {
      answer = json::compact(error_response(nullptr, kParseError, "request line too long"));
    } else if (!utf8::trim((*line)->text).empty()) {
      answer = handle(client, (*line)->text);
    }
    // Blank lines and notifications write nothing, not even an empty line.
    if (!answer) continue;
    if (auto written = write_line(output, std::move(*answer)); !written) return written;
  }
}

}  // namespace velmora::mcp

#pragma once

#include <string>

#include "kit/cli/cli_output.hpp"
#include "kit/json/read_map.hpp"

// Decoding the program's result line: heavy, so only .cpp files include it, to
// instantiate CLIOutput::decodeResult for a record.
namespace velmora::kit::cli::CLIOutput {

// A result line that is not the record named: its failing key path is logged.
void logDecodingFailure(const std::string& recordName, const json::DecodeFailure& failure);

template <class T>
CLIOutputResult<T> decodeResult(const QByteArray& standardOutput) {
  auto line = lastJSONLine(standardOutput);
  if (!line) return std::unexpected(line.error());
  auto decoded = json::decodeDocument<T>(*line);
  if (!decoded) {
    logDecodingFailure(json::Wire<T>::name(), decoded.error());
    return std::unexpected(CLIOutputError::decoding());
  }
  return std::move(*decoded);
}

}  // namespace velmora::kit::cli::CLIOutput

// A Claude Code session file (one line or many) through the whole reading road.
#include "transcript_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::read_transcript(data, size, velmora::logs::Agent::ClaudeCode);
  return 0;
}

// A colony's Claude Code transcript (one line or many) through the whole reading road.
#include "transcript_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velmora::logs::hivemoor::Colony colony{
      .id = "colony-1", .root = "hivemoor://owner/name", .transcripts = velmora::fuzz::scratch_dir()};
  velmora::fuzz::read_transcript(data, size, velmora::logs::Agent::ClaudeCode, colony);
  return 0;
}

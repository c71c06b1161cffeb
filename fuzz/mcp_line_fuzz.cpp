// One input line of the MCP server; the service behind it is a closed loopback port.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "json/write.hpp"
#include "mcp/handle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const velmora::api::Client client("http://127.0.0.1:9");
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (const auto answer = velmora::mcp::handle(client, line)) (void)velmora::json::compact(*answer);
  return 0;
}

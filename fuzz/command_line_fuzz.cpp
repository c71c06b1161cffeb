// The command line: the input is the argument list, its arguments separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  // The bound is <= so that the text after the last NUL counts too: "a\0b" gives "a" and "b",
  // "a\0" gives "a" and "", and an empty input gives one empty argument.
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    args.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  // Answers from fixed values, so a run doesn't depend on the process's environment.
  const auto env = [](std::string_view name) -> std::optional<std::string> {
    if (name == "VELMORA_API_URL") return "http://127.0.0.1:9";
    return std::nullopt;
  };
  (void)velmora::parse_cli(args, env);
  return 0;
}

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The parsed `velmora import` subcommands.
namespace velmora::import {

// The largest file a Markdown import reads: the redaction library's input cap.
inline constexpr std::uint64_t kMaxImportBytes = 1048576;

struct Markdown {
  std::filesystem::path dir;
  bool shared = false;
  bool yes = false;
  std::vector<std::string> exclude;
  std::uint64_t max_bytes = kMaxImportBytes;
};

struct ChatExport {
  std::filesystem::path export_path;
  bool shared = false;
  bool yes = false;
  std::optional<std::string> since;
  std::optional<std::string> until;
  std::vector<std::string> keyword;
  std::vector<std::string> id;
};

struct ChatGpt {
  ChatExport args;
};
struct Claude {
  ChatExport args;
};

using Format = std::variant<Markdown, ChatGpt, Claude>;

}  // namespace velmora::import

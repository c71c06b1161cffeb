/*
 * Builds the report that follows an edit of the opt-in file. Both maps are built from the allowed
 * roots, so entries of roots that are not opted in stay out of it.
 */
#include "logs/optin/summary.hpp"

#include <nlohmann/json.hpp>

#include "fs/path_text.hpp"

namespace velmora::logs {

std::map<std::string, std::string> levels(const AllowlistFile& file) {
  std::map<std::string, std::string> out;
  for (const auto& root : file.allowed) {
    auto it = file.detail.find(root);
    // With "/a" and "/b" allowed and `detail` {"/a": summary, "/x": messages}, the result is "/a"
    // summary and "/b" full, without "/x".
    out[root] = detail_word(it == file.detail.end() ? Detail::Full : it->second);
  }
  return out;
}

std::map<std::string, std::string> workspaces(const AllowlistFile& file) {
  std::map<std::string, std::string> out;
  for (const auto& root : file.allowed) {
    auto it = file.workspace.find(root);
    out[root] = it == file.workspace.end() ? "default" : it->second;
  }
  return out;
}

void print_allowlist(const AllowlistFile& file, bool changed, const std::filesystem::path& config, const Out& out,
                     const std::function<void()>& render) {
  nlohmann::json summary = {
      {"allowed", file.allowed},
      {"changed", changed},
      {"config", fs::path_text(config)},
      {"detail", levels(file)},
      {"workspace", workspaces(file)},
  };
  // `render` is handed on uncalled; `json_or` gets both forms.
  out.json_or(summary, render);
}

}  // namespace velmora::logs

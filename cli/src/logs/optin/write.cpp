/*
 * Turns an allowlist into JSON text and puts it on disk. Writing runs in a fixed order: validate,
 * set the version, find the path, create the folder, render, replace. A failure at any of these
 * steps returns an error at once, and validation comes first so that a refused file touches
 * nothing on disk.
 */
#include "logs/optin/write.hpp"

#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "fs/path_text.hpp"
#include "fs/replace_file.hpp"
#include "logs/optin/config_dir.hpp"

namespace velmora::logs {

std::string render_allowlist(const AllowlistFile& file) {
  // ordered_json keeps members in insertion order, so the order of the assignments below is the
  // layout of the file; a plain json object would sort them by name.
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["version"] = file.version;
  value["allowed"] = nlohmann::ordered_json::array();
  for (const auto& root : file.allowed) value["allowed"].push_back(root);
  if (!file.detail.empty()) {
    auto& detail = value["detail"] = nlohmann::ordered_json::object();
    for (const auto& [root, level] : file.detail) detail[root] = detail_word(level);
  }
  if (!file.workspace.empty()) {
    auto& workspace = value["workspace"] = nlohmann::ordered_json::object();
    for (const auto& [root, id] : file.workspace) workspace[root] = id;
  }
  if (!file.routes.empty()) {
    auto& routes = value["routes"] = nlohmann::ordered_json::array();
    for (const auto& route : file.routes) {
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      if (route.remote_owner) entry["remote_owner"] = *route.remote_owner;
      if (route.folder_glob) entry["folder_glob"] = *route.folder_glob;
      if (route.host) entry["host"] = *route.host;
      entry["workspace"] = route.workspace;
      routes.push_back(std::move(entry));
    }
  }
  if (file.default_workspace) value["default_workspace"] = *file.default_workspace;
  // With the replace handler, invalid UTF-8 in a string becomes U+FFFD; the default strict handler
  // would throw from dump instead.
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<std::filesystem::path> write_allowlist(AllowlistFile& file) {
  if (auto problem = file.validate()) return err(*problem);
  // This must come before rendering, which prints the stored version. The caller's object keeps
  // the new value even if a later step fails.
  file.version = file.needed_version();

  auto path = allowlist_path();
  if (!path) return std::unexpected(path.error());
  const std::filesystem::path folder = path->parent_path();
  if (folder.empty()) return err("the config path has no parent");

  // A folder that already exists is not an error here, so repeated writes pass.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return err(fmt::format("could not create {}: {}", fs::path_text(folder), ec.message()));

  if (auto failure = fs::replace_file(*path, render_allowlist(file))) {
    return err(fmt::format("could not write {}: {}", fs::path_text(*path), failure.message()));
  }
  return *path;
}

}  // namespace velmora::logs

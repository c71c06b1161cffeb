#include "logs/status/status.hpp"

#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "fs/path_text.hpp"
#include "json/write.hpp"
#include "logs/optin/config_dir.hpp"
#include "logs/optin/read.hpp"
#include "logs/optin/summary.hpp"

namespace velmora::logs {
namespace {

constexpr std::string_view kPerRepository = "per-repository";

// A hivemoor:// root that names an owner only (one piece after the prefix).
bool is_owner_root(const std::string& root) {
  constexpr std::string_view prefix = "hivemoor://";
  return root.starts_with(prefix) && root.find('/', prefix.size()) == std::string::npos;
}

RootStatus per_repository(std::vector<RepoRow> rows, std::optional<std::string> top) {
  return {std::string(kPerRepository), std::move(rows), std::string(kPerRepository), std::nullopt, std::move(top)};
}

void print_line(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); }

}  // namespace

RootStatus root_status(const std::string& root, const Resolution& resolution, const AllowlistFile& file,
                       route::Repos& repos) {
  std::optional<std::string> explicit_from;
  if (resolution.explicit_root && *resolution.explicit_root != root) explicit_from = resolution.explicit_root;
  const bool routes_decide = !resolution.explicit_root && !file.routes.empty();

  if (routes_decide && is_owner_root(root)) return per_repository({}, std::nullopt);
  if (routes_decide && !root.starts_with("hivemoor://")) {
    const auto checkouts = route::nested_checkouts(root);
    if (!checkouts.empty()) {
      std::vector<RepoRow> rows;
      if (resolution.top) rows.push_back({root, resolution.destination.label(), resolution.reason});
      for (const auto& checkout : checkouts) {
        const Resolution nested = resolve(checkout, file, repos);
        rows.push_back({checkout, nested.destination.label(), nested.reason});
      }
      return per_repository(std::move(rows), resolution.top);
    }
  }
  return {resolution.destination.label(), {}, resolution.reason, explicit_from, resolution.top};
}

Result<> status(const Out& out) {
  auto file = read_allowlist();
  if (!file) return std::unexpected(file.error());
  auto dir = config_dir();
  if (!dir) return std::unexpected(dir.error());
  const std::string config = fs::path_text(*dir / "logs-allow.json");

  route::Repos repos;
  std::map<std::string, RootStatus> statuses;
  for (const auto& root : file->allowed) {
    statuses.emplace(root, root_status(root, resolve(root, *file, repos), *file, repos));
  }

  const auto detail = levels(*file);
  const auto workspace = workspaces(*file);
  nlohmann::json report = {{"allowed", file->allowed}, {"config", config},       {"detail", detail},
                           {"workspace", workspace},   {"routes", nlohmann::json::array()}};
  auto& explicit_from = report["explicit_from"] = nlohmann::json::object();
  auto& repo_top = report["repo_top"] = nlohmann::json::object();
  auto& rows = report["repos"] = nlohmann::json::object();
  auto& route_reason = report["route_reason"] = nlohmann::json::object();
  auto& effective = report["workspace_effective"] = nlohmann::json::object();
  auto& own = report["workspace_explicit"] = nlohmann::json::object();
  for (const auto& [root, s] : statuses) {
    explicit_from[root] = json::text_or_null(s.explicit_from);
    repo_top[root] = json::text_or_null(s.repo_top);
    route_reason[root] = json::text_or_null(s.route_reason);
    effective[root] = s.effective;
    auto entry = file->workspace.find(root);
    own[root] = entry == file->workspace.end() ? nlohmann::json(nullptr) : nlohmann::json(entry->second);
    auto& list = rows[root] = nlohmann::json::array();
    for (const auto& row : s.repos) {
      list.push_back({{"effective", row.effective}, {"path", row.path}, {"route_reason", json::text_or_null(row.route_reason)}});
    }
  }
  for (const auto& route : file->routes) report["routes"].push_back(route.to_json());

  out.json_or(report, [&] {
    if (statuses.empty()) {
      print_line("No repositories are opted in. Run `velmora logs allow` inside one.\n");
    } else {
      print_line(fmt::format("Opted in ({}):\n", statuses.size()));
      for (const auto& [root, s] : statuses) {
        auto entry = file->workspace.find(root);
        std::string suffix;
        if (s.explicit_from) {
          suffix = fmt::format(" \u2014 from {}", *s.explicit_from);
        } else if (s.route_reason) {
          suffix = fmt::format(" \u2014 {}", *s.route_reason);
        }
        print_line(fmt::format("  {} (detail: {}, workspace: {}, sends to: {}{})\n", root, detail.at(root),
                               entry == file->workspace.end() ? std::string("auto") : entry->second, s.effective,
                               suffix));
        for (const auto& row : s.repos) {
          print_line(fmt::format("      {} \u2192 {}{}\n", row.path, row.effective,
                                 row.route_reason ? fmt::format(" \u2014 {}", *row.route_reason) : std::string()));
        }
      }
    }
    if (!file->routes.empty()) {
      print_line("Routes (first match wins; a root's own workspace comes first):\n");
      for (const auto& route : file->routes) {
        print_line(fmt::format("  {} \u2192 workspace {}\n", route.describe(), route.workspace));
      }
    }
    print_line(fmt::format("Opt-in file: {}\n", config));
  });
  return {};
}

}  // namespace velmora::logs

#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_tree.hpp"

namespace velmora::testing {

// The built binary's `import` against the fake service, with a temporary home and a token.
struct ImportRun {
  FakeService service;
  TempTree dir;
  std::map<std::string, std::string> env{{"HOME", (dir / "home").string()},
                                         {"XDG_CONFIG_HOME", (dir / "home/.config").string()},
                                         {"VELMORA_TOKEN", "tok-import"},
                                         {"VELMORA_NO_KEYCHAIN", "1"}};

  RunResult velmora(std::vector<std::string> args, std::string input = "") const {
    args.insert(args.begin(), {"--api-url", service.url()});
    RunOptions options;
    options.env = env;
    options.input = std::move(input);
    options.cwd = dir.path().string();
    return run_velmora(args, options);
  }

  // Every upload answers created with id "s<n>".
  void accept_uploads() {
    service.on("POST", "/v1/pages/sources", [n = std::make_shared<int>(0)](const Recorded&) {
      return Reply::json(200, nlohmann::json{{"id", "s" + std::to_string(++*n)}, {"created", true}}.dump());
    });
  }

  std::vector<nlohmann::json> uploads() const {
    std::vector<nlohmann::json> bodies;
    for (const auto& r : service.requests("POST", "/v1/pages/sources")) bodies.push_back(nlohmann::json::parse(r.body));
    return bodies;
  }

  std::vector<std::string> uploaded_paths() const {
    std::vector<std::string> paths;
    for (const auto& body : uploads()) paths.push_back(body.value("path", ""));
    return paths;
  }
};

}  // namespace velmora::testing

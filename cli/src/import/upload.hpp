#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "error.hpp"
#include "import/source.hpp"
#include "out.hpp"

namespace velmora::api {
class Client;
}

// The road every import shares once its plan and preview are done: confirmation, token,
// one upload per source in plan order, report, final error when any upload failed.
namespace velmora::import {

struct Uploaded {
  std::string path;
  std::string id;
  bool created = false;
};

struct Failure {
  std::string path;
  std::string reason;
};

struct Outcome {
  std::vector<Uploaded> uploaded;
  std::vector<Failure> failures;

  std::size_t created() const;
  std::size_t unchanged() const { return uploaded.size() - created(); }
};

// Uploads each source with kind "import"; a failed upload is recorded and the rest go on.
Outcome upload(const api::Client& client, const std::vector<Source>& sources, std::string_view scope_word);

// Sets `created`, `unchanged`, `failed`, `failures` and `sources` of a report object.
void put_outcome(nlohmann::json& report, const Outcome& outcome);

// Success for no failures, else the error that ends a partly failed import.
Result<> finish(std::size_t failed);

struct Road {
  const std::vector<Source>& sources;
  Scope scope;
  bool yes = false;
  std::size_t redacted = 0;  // the redaction total of the human report line
  std::function<nlohmann::json(const Outcome&)> report;
};

Result<> upload_plan(const Road& road, std::string_view api_url, const Out& out);

}  // namespace velmora::import

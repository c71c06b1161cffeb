#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "import/markdown_plan.hpp"
#include "import/upload.hpp"

namespace velmora::import {

// The preview lines of a folder import, as printed on standard error.
std::string preview(const std::filesystem::path& dir, const Plan& plan, std::string_view target);

// The JSON report of a folder import.
nlohmann::json report(const std::filesystem::path& dir, std::string_view scope_word, const Plan& plan,
                      const Outcome& outcome);

// The plan's redaction total: the sum of every source's count.
std::size_t redaction_total(const Plan& plan);

}  // namespace velmora::import

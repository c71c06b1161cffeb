/*
 * Turns a finished plan into text for the user before the upload and into JSON once an outcome is
 * known. Both take the redaction count from redaction_total, so they agree for the same plan. The
 * preview passes the folder and the extensions through printable because they come from file
 * names; the JSON takes the folder's text without that step.
 */
#include "import/markdown_report.hpp"

#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "fs/path_text.hpp"
#include "import/size_text.hpp"
#include "text/printable.hpp"

namespace velmora::import {
namespace {

// ".md 2, .txt 1": sources per text after the last "." of the upload path, by bytes.
std::string extension_counts(const std::vector<Source>& sources) {
  // The ordered map makes the list come out the same on every run. Case is kept, so "md" and "MD"
  // are counted apart.
  std::map<std::string, std::size_t> counts;
  for (const auto& s : sources) {
    const auto dot = s.path.rfind('.');
    // Without the npos test, npos + 1 would wrap to 0 and the whole path would pass for its
    // extension.
    ++counts[dot == std::string::npos ? std::string() : s.path.substr(dot + 1)];
  }
  std::vector<std::string> items;
  for (const auto& [extension, count] : counts) items.push_back(fmt::format(".{} {}", extension, count));
  return fmt::format("{}", fmt::join(items, ", "));
}

}  // namespace

std::size_t redaction_total(const Plan& plan) {
  std::size_t total = 0;
  for (const auto& s : plan.sources) total += s.redactions;
  return total;
}

std::string preview(const std::filesystem::path& dir, const Plan& plan, std::string_view target) {
  std::uint64_t bytes = 0;
  std::size_t with_secrets = 0;
  for (const auto& s : plan.sources) {
    bytes += s.body.size();
    // Counts files, not spans: a note with three redactions adds 1 here and 3 to redaction_total.
    with_secrets += s.redactions > 0 ? 1 : 0;
  }
  std::string text = fmt::format("Import preview for {}:\n", printable(fs::path_text(dir)));
  const std::string extensions =
      plan.sources.empty() ? std::string() : fmt::format(" ({})", printable(extension_counts(plan.sources)));
  text += fmt::format("  {} files, {}{}\n", plan.sources.size(), size_text(bytes), extensions);
  std::vector<std::string> skipped;
  if (plan.not_markdown > 0) skipped.push_back(fmt::format("{} not markdown/text", plan.not_markdown));
  if (plan.too_large > 0) skipped.push_back(fmt::format("{} too large", plan.too_large));
  if (plan.binary > 0) skipped.push_back(fmt::format("{} binary", plan.binary));
  if (!skipped.empty()) text += fmt::format("  skipped: {}\n", fmt::join(skipped, ", "));
  text += fmt::format("  {} secret(s) in {} file(s) will be redacted before upload\n", redaction_total(plan),
                      with_secrets);
  text += fmt::format("  target: {}\n", target);
  return text;
}

nlohmann::json report(const std::filesystem::path& dir, std::string_view scope_word, const Plan& plan,
                      const Outcome& outcome) {
  nlohmann::json value = {
      {"files", plan.sources.size()},
      {"redacted", redaction_total(plan)},
      {"root", fs::path_text(dir)},
      {"scope", scope_word},
      {"skipped", {{"binary", plan.binary}, {"not_markdown", plan.not_markdown}, {"too_large", plan.too_large}}},
  };
  // Adds the upload's keys to the same object. None of them repeats a key set above, which it
  // would overwrite.
  put_outcome(value, outcome);
  return value;
}

}  // namespace velmora::import

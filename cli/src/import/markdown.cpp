/*
 * Plans a Markdown import, puts its paths through check_unique_paths, prints the preview on
 * standard error and hands over to upload_plan; an error in the first two steps ends it before the
 * preview.
 */
#include "import/markdown.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "import/markdown_plan.hpp"
#include "import/markdown_report.hpp"
#include "import/unique_paths.hpp"
#include "import/upload.hpp"

namespace velmora::import {

Result<> markdown(const Markdown& args, std::string_view api_url, const Out& out) {
  auto planned = plan(args);
  if (!planned) return std::unexpected(planned.error());
  if (auto unique = check_unique_paths(planned->sources); !unique) return unique;

  const Scope scope = scope_for(args.shared);
  std::fputs(preview(args.dir, *planned, scope.target).c_str(), stderr);
  std::fflush(stderr);
  // The lambda borrows the plan and the scope, so both must live until upload_plan returns.
  const Road road{planned->sources, scope, args.yes, redaction_total(*planned),
                  [&](const Outcome& outcome) { return report(args.dir, scope.word, *planned, outcome); }};
  return upload_plan(road, api_url, out);
}

}  // namespace velmora::import

/*
 * Makes the note's body, sends it under the planned slug and stores the result in the plan's
 * outcome. A body that cannot be made ends the work before any request, and both kinds of failure
 * are stored as a message.
 */
#include "logs/note/write.hpp"

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "json/member.hpp"
#include "logs/note/body.hpp"

namespace velmora::logs::note {

void write(const api::Client& client, const SessionRecord& record, Planned& planned,
           const std::optional<std::string>& source_id) {
  auto markdown = body(record, source_id);
  if (!markdown) {
    planned.outcome = Failed{std::move(markdown.error())};
    return;
  }
  const auto answer = client.keyed_note(planned.slug, planned.title, *markdown, planned.project);
  if (!answer) {
    planned.outcome = Failed{answer.error().message()};
    return;
  }
  std::string id = text(*answer, "id");
  std::string url = text(*answer, "url");
  const auto unchanged = answer->is_object() ? answer->find("unchanged") : answer->end();
  // Only a JSON true counts as unchanged; a missing member, the string "true" or an answer that is
  // not an object is taken as written.
  if (answer->is_object() && unchanged != answer->end() && unchanged->is_boolean() && unchanged->get<bool>()) {
    planned.outcome = Unchanged{std::move(id), std::move(url)};
  } else {
    planned.outcome = Written{std::move(id), std::move(url)};
  }
}

}  // namespace velmora::logs::note

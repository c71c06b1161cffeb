/*
 * Turns replies into the text a person reads, returning strings and printing nothing itself.
 * Missing or mistyped members become empty text, an empty list or zero, so an unexpected reply
 * gives a sparse line rather than an exception. Entries keep the order of the reply, and an empty
 * listing gets a sentence of its own.
 */
#include "knowledge/render.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "json/member.hpp"
#include "json/write.hpp"

namespace velmora::knowledge {
namespace {

const nlohmann::json& array_member(const nlohmann::json& value, const char* name) {
  // Static so that the returned reference outlives the call; a loop over it simply does not run.
  static const nlohmann::json kEmpty = nlohmann::json::array();
  if (!value.is_object()) return kEmpty;
  const auto it = value.find(name);
  return it != value.end() && it->is_array() ? *it : kEmpty;
}

std::uint64_t count_member(const nlohmann::json& value, const char* name) {
  if (!value.is_object()) return 0;
  const auto it = value.find(name);
  if (it == value.end() || !it->is_number_integer()) return 0;
  // Unsigned values are read first: 18446744073709551615 read as a signed 64-bit number would come
  // out as -1 and be shown as 0.
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  const auto n = it->get<std::int64_t>();
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

}  // namespace

AnswerText render_answer(const nlohmann::json& reply) {
  AnswerText t;
  t.out = text(reply, "answer") + "\n";
  const auto& citations = array_member(reply, "citations");
  // The answer keeps just its own newline here; the blank line below belongs to the citation list.
  if (citations.empty()) {
    t.warning = "warning: the answer has no citations; treat it with caution\n";
    return t;
  }
  t.out += "\n";
  std::size_t n = 0;
  for (const auto& c : citations) t.out += fmt::format("[{}] {} <{}>\n", ++n, text(c, "title"), text(c, "url"));
  return t;
}

std::string render_search(const nlohmann::json& reply) {
  const auto& results = array_member(reply, "results");
  // The match value matters only for an empty list, where "none" selects the first wording and
  // anything else, or nothing, the second.
  if (results.empty()) return text(reply, "match") == "none" ? "No confident match.\n" : "No results.\n";
  std::string out;
  std::size_t n = 0;
  for (const auto& r : results) {
    out += fmt::format("[{}] {}\n    <{}>\n", ++n, text(r, "title"), text(r, "url"));
    // An empty snippet would leave a line of four spaces, so its line is dropped.
    if (const auto snippet = text(r, "snippet"); !snippet.empty()) out += fmt::format("    {}\n", snippet);
  }
  return out;
}

std::string render_note(const nlohmann::json& reply) {
  const auto url = text(reply, "url");
  return fmt::format("Noted: {}\n", url.empty() ? text(reply, "id") : url);
}

std::string render_page(const nlohmann::json& reply) {
  std::string markdown = text(reply, "markdown");
  // Adds a newline only where one is missing, so a reply without markdown prints as one empty
  // line.
  if (!markdown.ends_with('\n')) markdown += '\n';
  return markdown;
}

std::string render_sources(const nlohmann::json& reply) {
  std::string out;
  const auto& sources = array_member(reply, "sources");
  for (const auto& s : sources) {
    auto project = text(s, "project");
    // Columns are separated by spaces alone, so an empty project would make the path look like the
    // project; the dash holds its place.
    if (project.empty()) project = "-";
    out += fmt::format("{}  {}  {}  {}  {}\n", text(s, "created_at"), text(s, "kind"), project, text(s, "path"),
                       text(s, "id"));
  }
  if (sources.empty()) out += "No sources.\n";
  // Independent of the list: a reply with no sources but with a cursor prints both lines.
  if (const auto cursor = text(reply, "next_cursor"); !cursor.empty()) out += fmt::format("More: --cursor {}\n", cursor);
  return out;
}

std::string render_projects(const nlohmann::json& reply) {
  std::string out;
  const auto& projects = array_member(reply, "projects");
  for (const auto& p : projects) {
    out += fmt::format("{}  ({} source(s))\n", text(p, "project"), count_member(p, "sources"));
  }
  if (projects.empty()) out += "No projects.\n";
  return out;
}

std::string render_published(const nlohmann::json& reply) {
  const auto& pages = array_member(reply, "pages");
  if (pages.empty()) return "Nothing is published.\n";
  std::string out;
  for (const auto& p : pages) out += fmt::format("{}  {}  {}\n", text(p, "slug"), text(p, "title"), text(p, "url"));
  return out;
}

std::string render_security_page(const nlohmann::json& reply, bool address_known) {
  const auto version_it = reply.is_object() ? reply.find("version") : reply.end();
  // Printed as JSON because the type is left open: 3 stays 3, "v2" keeps its quotes, and a missing
  // version reads null.
  const std::string version = version_it == reply.end() ? "null" : json::compact(*version_it);
  const auto head = fmt::format("Built {} (version {}, {} classes, reference {})", text(reply, "slug"), version,
                                array_member(reply, "classes").size(), text(reply, "reference_version"));
  if (address_known) return fmt::format("{}: {}\n", head, text(reply, "url"));
  return head + ". Its address could not be read, so open it from the wiki by its name.\n";
}

}  // namespace velmora::knowledge

/*
 * Carries one knowledge command from its parsed arguments to printed output. The dispatcher at the
 * end checks note text, builds the API client and picks a handler by the command's variant type. A
 * handler sends its request, normally returns a failure as it came, and otherwise gives `Out` a
 * JSON value together with a callback that prints the human text. Handlers share no state beyond
 * the client and the output settings passed to them.
 */
#include "knowledge/knowledge.hpp"

#include <fmt/format.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "api/encode.hpp"
#include "auth/client.hpp"
#include "json/member.hpp"
#include "knowledge/note_text.hpp"
#include "knowledge/render.hpp"
#include "knowledge/write_export.hpp"
#include "overloaded.hpp"
#include "text/emit.hpp"

namespace velmora::knowledge {
namespace {

constexpr char kDefaultExportPath[] = "velmora-export.zip";

// The renderer is called inside the callback, so no human text is built unless `json_or` asks for
// it.
void print(const Out& out, const nlohmann::json& reply, std::string (*render)(const nlohmann::json&)) {
  out.json_or(reply, [&] { emit(stdout, render(reply)); });
}

std::string join(const std::vector<std::string>& words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += words[i];
  }
  return joined;
}

Result<> ask(const Ask& c, const api::Client& client, const Out& out) {
  // The notice goes to standard error to keep it out of a redirected answer, and JSON mode drops
  // it. It is handed to the client as a callback rather than printed here.
  const auto notice = [&out] {
    if (!out.json) {
      std::fputs("Waiting for your runner to answer on your device (`velmora jobs run` or the Mac app)…\n", stderr);
      std::fflush(stderr);
    }
  };
  auto reply = client.ask(join(c.question), c.project, c.as_of, notice);
  if (!reply) return std::unexpected(reply.error());
  out.json_or(*reply, [&] {
    const auto answer = render_answer(*reply);
    emit(stdout, answer.out);
    // Flushes the answer before the warning goes out on the other stream; with both sent to one
    // place, a buffered answer could otherwise appear after its warning.
    std::fflush(stdout);
    std::fputs(answer.warning.c_str(), stderr);
  });
  return {};
}

Result<> search(const Search& c, const api::Client& client, const Out& out) {
  auto reply = client.search(join(c.query), c.project, c.limit, c.include_sessions);
  if (!reply) return std::unexpected(reply.error());
  out.json_or(*reply, [&] { emit_printable(stdout, render_search(*reply)); });
  return {};
}

Result<> page(const Page& c, const api::Client& client, const Out& out) {
  auto reply = client.page(c.slug);
  if (!reply) return std::unexpected(reply.error());
  print(out, *reply, render_page);
  return {};
}

Result<> export_brain(const Export& c, const api::Client& client, const Out& out) {
  auto bytes = client.export_archive(c.format);
  if (!bytes) return std::unexpected(bytes.error());
  const std::string target = c.out.value_or(kDefaultExportPath);
  // A refused overwrite or a failed write returns here, so the size and path below are reported
  // only for a file that is in place.
  if (auto written = write_export(target, *bytes, c.force); !written) return written;
  const nlohmann::json result = {{"bytes", bytes->size()}, {"path", target}};
  out.json_or(result, [&] { emit(stdout, fmt::format("Wrote {} ({} bytes)\n", target, bytes->size())); });
  return {};
}

Result<> sources(const Sources& c, const api::Client& client, const Out& out) {
  auto reply = c.projects ? client.source_projects(c.kind) : client.sources(c.kind, c.project, c.cursor, c.limit);
  if (!reply) return std::unexpected(reply.error());
  // The renderer must be picked by the same flag as the request: the two replies hold their
  // entries under different names, "projects" and "sources", and the wrong renderer would report
  // an empty list.
  print(out, *reply, c.projects ? render_projects : render_sources);
  return {};
}

Result<> publish(const Publish& c, const api::Client& client, const Out& out) {
  nlohmann::json body = {{"slug", c.slug}};
  // Without a URL the member is left out of the body altogether, not sent as null.
  if (c.url) body["url"] = *c.url;
  auto reply = client.send_json("POST", "/v1/public/pages", body);
  if (!reply) return std::unexpected(reply.error());
  out.json_or(*reply, [&] { emit(stdout, fmt::format("Published {}: {}\n", c.slug, text(*reply, "url"))); });
  return {};
}

Result<> unpublish(const Unpublish& c, const api::Client& client, const Out& out) {
  // Here the slug is part of the path, so it is encoded as one segment; publishing sends it inside
  // the JSON body and needs no such step.
  auto reply = client.send_json("DELETE", "/v1/public/pages/" + api::encode_segment(c.slug), std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  out.json_or(*reply, [&] { emit(stdout, fmt::format("Unpublished {}.\n", c.slug)); });
  return {};
}

Result<> published(const api::Client& client, const Out& out) {
  auto reply = client.send_json("GET", "/v1/public", std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  print(out, *reply, render_published);
  return {};
}

Result<> security_page(const api::Client& client, const Out& out) {
  auto reply = client.send_json("POST", "/v1/pages/_security", nlohmann::json::object());
  if (!reply) return std::unexpected(reply.error());
  // The page's address is a nicety: when it cannot be read the build still succeeded.
  auto built = client.send_json("GET", "/v1/pages/" + api::encode_segment(text(*reply, "slug")), std::nullopt);
  const std::string url = built ? text(*built, "url") : std::string();
  // Setting a member by name throws on an array or a string, so the address is added only to an
  // object. The renderer gets the same flag, which keeps the text and the JSON in step about
  // whether an address was read.
  const bool address_known = !url.empty() && reply->is_object();
  if (address_known) (*reply)["url"] = url;
  out.json_or(*reply, [&] { emit(stdout, render_security_page(*reply, address_known)); });
  return {};
}

}  // namespace

Result<> run(const Command& command, std::string_view api_url, const Out& out) {
  // `note` checks its text before anything needs a token.
  std::optional<std::string> note;
  if (const auto* n = std::get_if<Note>(&command)) {
    auto text = note_text(n->text);
    if (!text) return std::unexpected(text.error());
    note = std::move(*text);
  }
  auto client = velmora::client(api_url);
  if (!client) return std::unexpected(client.error());
  const api::Client& c = *client;

  // A handler for an exact type wins over the generic `const auto&` one, which therefore catches
  // just the commands not named here and reports them at run time.
  return std::visit(
      Overloaded{
          [&](const Ask& a) { return ask(a, c, out); },
          [&](const Search& s) { return search(s, c, out); },
          [&](const Note& n) -> Result<> {
            // `note` is set whenever this handler runs, because the check at the top tested for
            // the same alternative and returned on failure.
            auto reply = c.note(*note, n.project);
            if (!reply) return std::unexpected(reply.error());
            print(out, *reply, render_note);
            return {};
          },
          [&](const Page& p) { return page(p, c, out); },
          [&](const Export& e) { return export_brain(e, c, out); },
          [&](const Sources& s) { return sources(s, c, out); },
          [&](const Public& p) {
            // This inner visit has no generic handler, so a new kind of public command does not
            // compile until it is handled here.
            return std::visit(Overloaded{
                                  [&](const Publish& x) { return publish(x, c, out); },
                                  [&](const Unpublish& x) { return unpublish(x, c, out); },
                                  [&](const PublicList&) { return published(c, out); },
                              },
                              p.command);
          },
          [&](const SecurityPage&) { return security_page(c, out); },
          [&](const auto&) -> Result<> { return err("not a knowledge command"); },
      },
      command);
}

}  // namespace velmora::knowledge

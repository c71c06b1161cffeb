/*
 * Converts the registry document from JSON to a Stack and back, and lays it out as aligned text.
 * Reading goes through `parse`, where the generated converters and the hand-written one for Status
 * report bad input by throwing; `parse` turns that into an error text, so its callers see no JSON
 * exception. `stack` keeps the result for the built-in document, while `text` relies on `pad` for
 * its columns.
 */
#include "velmora_stack/stack.hpp"

#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "document.hpp"

namespace velmora_stack {

void from_json(const nlohmann::json& j, Status& status) {
  const std::string& text = j.get_ref<const std::string&>();
  if (text == "live") {
    status = Status::Live;
  } else if (text == "planned") {
    status = Status::Planned;
  } else {
    // This type derives from nlohmann's base exception, so the catch in `parse` takes it just like
    // a missing member.
    throw nlohmann::json::other_error::create(501, fmt::format("unknown status \"{}\"", text), &j);
  }
}
void to_json(nlohmann::json& j, const Status& status) { j = word(status); }

// `at` refuses a missing member and `get` a mistyped one; members not named are ignored.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Venture, id, name, site, page)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Statuses, live, planned)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(UseEntry, role, phrase, name, id, kind, url, status, note)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Stack, venture, statuses, uses, source, subprocessors)

std::string_view word(Status status) { return status == Status::Live ? "live" : "planned"; }

std::string pad(std::string_view text, std::size_t width) {
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): `—` is three bytes but
  // counts once.
  const auto chars = static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  return std::string(text) + std::string(chars >= width ? 2 : width - chars, ' ');
}

std::string Stack::text() const {
  std::string out = fmt::format("{} — Built with\n", venture.name);
  out += fmt::format("The Harrowdeck stack registry entry {}. Nothing here is a promise of a date.\n\n", venture.id);
  for (const UseEntry& use : uses) {
    // The format adds one blank after each padded column, so addresses start after 18+1+16+1+9+1 =
    // 46 characters; an overlong phrase or name pushes the rest of its own row right.
    out += fmt::format("{} {} {} {}\n", pad(use.phrase, 18), pad(use.name, 16), pad(word(use.status), 9), use.url);
  }
  out += fmt::format("\n{} {}\n{} {}\n\n", pad("live", 18), statuses.live, pad("planned", 18), statuses.planned);
  out += fmt::format("Subprocessors: {}\n", subprocessors);
  out += "              listed on the venture page; no privacy page yet\n";
  out += fmt::format("Registry:     {}\n", source);
  return out;
}

std::expected<Stack, std::string> parse(std::string_view document) {
  try {
    return nlohmann::json::parse(document).get<Stack>();
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(e.what());
  }
}

const std::expected<Stack, std::string>& stack() {
  // An error is kept too: later calls return it without parsing again.
  static const std::expected<Stack, std::string> parsed = [] {
    auto read = parse(document());
    if (!read) {
      read = std::unexpected(fmt::format(
          "the registry document is not a valid Stack ({}) — replace it with a valid copy from the registry",
          read.error()));
    }
    return read;
  }();
  return parsed;
}

std::expected<nlohmann::json, std::string> serialise(const Stack& stack) {
  try {
    // Parentheses matter: braces would wrap the object in a one-element array.
    return nlohmann::json(stack);
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(e.what());
  }
}

}  // namespace velmora_stack

/*
 * Decides from the raw path and query whether a read may be forwarded, refusing whatever it
 * doesn't recognise. A path under the pages prefix is judged by its slug and takes no query; any
 * other path must equal a table row exactly, and its query is then checked pair by pair against
 * that row's keys. Decoding serves the slug check alone, and the decoded copy is dropped
 * afterwards. No state is kept between calls.
 */
#include "velmora_brain_reads/brain_reads.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace velmora_brain_reads {
namespace {

constexpr std::size_t kMaxQuery = 1024;
constexpr std::string_view kPagesPrefix = "/v1/pages/";

struct Allowed {
  std::string_view path;
  std::array<std::string_view, 3> keys;  // unused places stay empty
};

constexpr std::array<Allowed, 4> kFixedPaths{{
    {"/v1/graph", {"project", "kind", "limit"}},
    {"/v1/search", {"q", "project", "limit"}},
    {"/v1/graph/activity", {"since"}},
    {"/v1/workspaces/me", {}},
}};

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool only(std::string_view text, std::string_view extra) {
  return std::ranges::all_of(text, [&](char c) { return alnum(c) || extra.find(c) != std::string_view::npos; });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The percent-decoded bytes, or nullopt for an escape without two hexadecimal digits.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%4" the escape is at 1 and 1 + 2 reaches the size
    // 3, so it is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%41" this is 4 * 16 + 1 = 65, the letter A.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool query_allowed(std::string_view query, const std::array<std::string_view, 3>& keys) {
  if (query.empty()) return true;
  if (query.size() > kMaxQuery) return false;
  while (true) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    const auto eq = piece.find('=');
    const std::string_view key = piece.substr(0, eq);
    // Splits at the first "=", so "limit=1=2" has the value "1=2", refused below for its "=". A
    // bare "limit" has an empty value and passes.
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    // The empty key is refused first because it would otherwise match an unused, empty place in
    // `keys`. This also refuses "limit=1&", whose last piece is empty.
    if (key.empty() || std::ranges::find(keys, key) == keys.end() || !only(value, "%*+-._~")) return false;
    if (amp == std::string_view::npos) return true;
    query.remove_prefix(amp + 1);
  }
}

}  // namespace

bool plain_query(std::string_view query) { return query.size() <= kMaxQuery && only(query, "%&*+-.=_~"); }

bool page_slug(std::string_view slug) {
  if (slug.empty() || !only(slug, "%-._~")) return false;
  const auto decoded = percent_decoded(slug);
  if (!decoded || *decoded == "." || *decoded == "..") return false;
  return std::ranges::none_of(*decoded, [](char c) {
    // Unsigned, so that bytes from 0x80 up, as in a decoded "caf%C3%A9", don't compare as negative
    // and count as control bytes.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '?' || c == '#';
  });
}

bool may_forward(std::string_view path, std::string_view query) {
  if (path.starts_with(kPagesPrefix)) return page_slug(path.substr(kPagesPrefix.size())) && query.empty();
  const auto allowed = std::ranges::find(kFixedPaths, path, &Allowed::path);
  return allowed != kFixedPaths.end() && query_allowed(query, allowed->keys);
}

}  // namespace velmora_brain_reads

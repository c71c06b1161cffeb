/*
 * Parses, builds and compares Hivemoor roots, which name an owner or one repository of an owner.
 * root_of and url_of are the strict side: every piece must pass is_segment before a root is
 * returned. inside is the matching side, which splits both texts at slashes and compares piece by
 * piece without checking the characters again.
 */
#include "logs/hivemoor/root.hpp"

#include <fmt/format.h>

#include <vector>

namespace velmora::logs::hivemoor {
namespace {

bool is_segment(std::string_view text) {
  // Refusing dot names keeps pieces with a special meaning in paths out of a root.
  if (text.empty() || text == "." || text == "..") return false;
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Pieces between "/", empty ones included.
std::vector<std::string_view> pieces(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  // The text after the last slash is added too, so "a//b" gives "a", "" and "b", and an empty text
  // gives one empty piece.
  for (;;) {
    const std::size_t slash = text.find('/', pos);
    out.push_back(text.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
    if (slash == std::string_view::npos) return out;
    pos = slash + 1;
  }
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, independent of the locale; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::expected<std::string, std::string> root_of(std::string_view text) {
  if (!text.starts_with(kScheme)) return std::unexpected(fmt::format("`{}` is not a Hivemoor root", text));
  std::string_view rest = text.substr(kScheme.size());
  while (rest.ends_with('/')) rest.remove_suffix(1);
  const std::vector<std::string_view> parts = pieces(rest);
  bool valid = parts.size() <= 2;
  for (const std::string_view part : parts) valid = valid && is_segment(part);
  if (!valid) {
    return std::unexpected(
        fmt::format("`{}` is not a Hivemoor root: use hivemoor://<owner> or hivemoor://<owner>/<name>", text));
  }
  // The letter case is kept as typed, since inside ignores it when comparing.
  return std::string(kScheme) + std::string(rest);
}

bool inside(std::string_view candidate, std::string_view root) {
  if (!candidate.starts_with(kScheme) || !root.starts_with(kScheme)) return false;
  const std::vector<std::string_view> inner = pieces(candidate.substr(kScheme.size()));
  const std::vector<std::string_view> outer = pieces(root.substr(kScheme.size()));
  // This also keeps inner[i] within bounds in the loop.
  if (inner.size() < outer.size()) return false;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    if (!equal_ignoring_ascii_case(inner[i], outer[i])) return false;
  }
  return true;
}

std::optional<std::string> url_of(std::string_view repo) {
  const std::size_t slash = repo.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // The split is at the first slash, so "a/b/c" leaves "b/c" as the second part, and its slash is
  // refused.
  if (!is_segment(repo.substr(0, slash)) || !is_segment(repo.substr(slash + 1))) return std::nullopt;
  return std::string(kScheme) + std::string(repo);
}

}  // namespace velmora::logs::hivemoor

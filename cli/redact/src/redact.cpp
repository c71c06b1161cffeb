#include "velmora_redact/redact.hpp"

#include "find.hpp"
#include "json_escapes.hpp"
#include "resolve.hpp"
#include "utf8_check.hpp"

namespace velmora_redact {
namespace {

constexpr std::string_view kMarkerOpen = "[REDACTED:";
constexpr std::string_view kMarkerClose = "]";

std::size_t marker_size(Kind kind) { return kMarkerOpen.size() + kind.name().size() + kMarkerClose.size(); }

std::string replace(std::string_view text, const std::vector<Finding>& pieces) {
  std::size_t size = text.size();
  for (const Finding& piece : pieces) {
    const std::size_t marker = marker_size(piece.kind);
    if (marker > piece.end - piece.start) size += marker - (piece.end - piece.start);
  }
  std::string out;
  out.reserve(size);
  std::size_t copied = 0;
  for (const Finding& piece : pieces) {
    out.append(text.substr(copied, piece.start - copied));
    out.append(kMarkerOpen).append(piece.kind.name()).append(kMarkerClose);
    copied = piece.end;
  }
  out.append(text.substr(copied));
  return out;
}

struct Describe {
  std::string operator()(const TooLarge& e) const {
    return "input of " + std::to_string(e.length) + " bytes is over the " + std::to_string(e.cap) +
           "-byte cap; split it and redact each part";
  }
  std::string operator()(const Blocked& e) const {
    std::string out = "blocked: " + std::to_string(e.pieces.size()) + " sensitive span(s) found: ";
    for (std::size_t i = 0; i < e.pieces.size(); ++i) {
      if (i > 0) out += ", ";
      const Finding& piece = e.pieces[i];
      out.append(piece.kind.name()).append(" at bytes ");
      out += std::to_string(piece.start) + ".." + std::to_string(piece.end);
    }
    return out;
  }
  std::string operator()(const NotUtf8& e) const {
    return "input is not valid UTF-8 at byte " + std::to_string(e.offset) + "; nothing was redacted";
  }
  std::string operator()(const MatcherFailed& e) const {
    return "the " + std::string(e.kind.name()) + " detector failed (" + e.reason + "); nothing was redacted";
  }
};

enum class Form { Text, Json };

// The disjoint spans to replace, or why the text cannot be redacted.
std::expected<std::vector<Finding>, RedactError> pieces_to_replace(std::string_view text, bool block, Form form) {
  if (text.size() > kMaxInputBytes) return std::unexpected(RedactError{TooLarge{text.size(), kMaxInputBytes}});
  if (auto bad = first_invalid_utf8(text)) return std::unexpected(RedactError{NotUtf8{*bad}});
  auto findings = find(text);
  if (!findings) return std::unexpected(RedactError{std::move(findings.error())});
  std::vector<Finding> pieces = resolve_all(*findings);
  if (form == Form::Json) keep_escapes_whole(text, pieces);
  if (!pieces.empty() && block) return std::unexpected(RedactError{Blocked{std::move(pieces)}});
  return pieces;
}

}  // namespace

std::string RedactError::message() const { return std::visit(Describe{}, cause); }

std::expected<Redacted, RedactError> redact(std::string_view text, bool block) {
  auto pieces = pieces_to_replace(text, block, Form::Text);
  if (!pieces) return std::unexpected(std::move(pieces.error()));
  if (pieces->empty()) return Redacted{std::string(text), {}};
  std::string out = replace(text, *pieces);
  return Redacted{std::move(out), std::move(*pieces)};
}

namespace {

std::expected<std::vector<Finding>, RedactError> replace_in_place(std::string& text, bool block, Form form) {
  auto pieces = pieces_to_replace(text, block, form);
  if (pieces && !pieces->empty()) text = replace(text, *pieces);
  return pieces;
}

}  // namespace

std::expected<std::vector<Finding>, RedactError> redact_in_place(std::string& text, bool block) {
  return replace_in_place(text, block, Form::Text);
}

std::expected<std::vector<Finding>, RedactError> redact_json_in_place(std::string& json, bool block) {
  return replace_in_place(json, block, Form::Json);
}

}  // namespace velmora_redact

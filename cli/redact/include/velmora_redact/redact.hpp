#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Finds secrets and personal data in a text and replaces each found span with
// "[REDACTED:<kind>]". Independent of the rest of the program; safe to call from any thread.
namespace velmora_redact {

// What a finding is. The declared order is part of the format of error texts and ties.
class Kind {
 public:
  enum Value : std::uint8_t {
    github_token,
    gitlab_pat,
    aws_access_key,
    aws_secret_key,
    openai_key,
    anthropic_key,
    google_api_key,
    npm_token,
    sendgrid_key,
    slack_token,
    slack_webhook,
    stripe_key,
    polar_token,
    jwt,
    private_key,
    env_secret,
    database_url,
    high_entropy,
    email,
    phone,
    ip_address,
    home_path,
  };

  constexpr Kind(Value value) : value_(value) {}  // NOLINT: a Kind is its value
  constexpr operator Value() const { return value_; }

  // The snake_case name written in markers and error texts.
  std::string_view name() const;
  // Where findings overlap, the lower value wins.
  std::uint8_t priority() const;

 private:
  Value value_;
};

// One sensitive span: byte offsets into the text, `end` exclusive, on character boundaries.
struct Finding {
  std::size_t start = 0;
  std::size_t end = 0;
  Kind kind = Kind::github_token;

  friend bool operator==(const Finding&, const Finding&) = default;
};

struct Redacted {
  std::string text;
  // The disjoint pieces that were replaced, in text order; their number is the redaction count.
  std::vector<Finding> findings;
};

// The largest text one call scans (1 MiB); callers split longer texts.
inline constexpr std::size_t kMaxInputBytes = 1048576;

// The text is over kMaxInputBytes; nothing was scanned.
struct TooLarge {
  std::size_t length = 0;
  std::size_t cap = 0;
};
// Blocking mode found something; no text was produced.
struct Blocked {
  std::vector<Finding> pieces;
};
// The text is not UTF-8; nothing was scanned.
struct NotUtf8 {
  std::size_t offset = 0;  // of the first byte that is not part of a valid sequence
};
// The matcher gave up (a resource limit or an engine error). The text must not be used
// unredacted: no finding of this or later detectors is known.
struct MatcherFailed {
  Kind kind;
  std::string reason;
};

struct RedactError {
  std::variant<TooLarge, Blocked, NotUtf8, MatcherFailed> cause;

  std::string message() const;
};

// Redacts `text`. With `block` set, a text with findings is refused (`Blocked`) instead.
std::expected<Redacted, RedactError> redact(std::string_view text, bool block);

// The same redaction done on `text` itself, which is left untouched (and not copied) when
// nothing is found or on error; returns the findings.
std::expected<std::vector<Finding>, RedactError> redact_in_place(std::string& text, bool block);

// The same for a JSON text: no replaced piece begins or ends inside an escape sequence of a
// string (`\n`, `\"`, `\u00e9`), so the text keeps its escapes whole and stays JSON. A piece
// that begins inside one begins after it; one that ends inside one ends before it.
std::expected<std::vector<Finding>, RedactError> redact_json_in_place(std::string& json, bool block);

// Where a clip cuts a text: it keeps the head [0, head_end) and the tail [tail_start, size)
// and leaves out what lies between. A clip that keeps only a head has tail_start == size.
struct Cut {
  std::size_t head_end = 0;
  std::size_t tail_start = 0;

  friend bool operator==(const Cut&, const Cut&) = default;
};

// Moves the cuts of a clip outward, into the part left out, so that neither kept part holds
// a piece of a secret that a cut runs through: a piece that lost the prefix, name or ending
// that made it recognisable would no longer be redacted. The secrets are those a redaction of
// the whole text finds, whatever their length and wherever they start; the cost is linear in
// the text the detectors read (the whole lines the cuts fall in, and the text at large for
// the rare secrets that run over line breaks). Cuts with no secret through them stay where
// they are. Where the detectors cannot vouch for the text, nothing is kept: {0, size}.
// `cut` must satisfy head_end <= tail_start <= text.size(), both on character boundaries.
Cut cut_around_secrets(std::string_view text, Cut cut);

}  // namespace velmora_redact

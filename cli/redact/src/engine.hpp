#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

// A thin owner of PCRE2 objects: patterns compiled for UTF-8 with Unicode white space and
// word boundaries, LF newlines and JIT where available; matching under resource limits.
namespace velmora_redact::engine {

class Regex {
 public:
  // The compiled pattern, or the engine's error text with its offset.
  static std::expected<Regex, std::string> compile(std::string_view pattern);

  Regex() = default;
  Regex(Regex&& other) noexcept : code_(other.code_) { other.code_ = nullptr; }
  Regex& operator=(Regex&& other) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex();

  const pcre2_real_code_8* code() const { return code_; }

 private:
  explicit Regex(pcre2_real_code_8* code) : code_(code) {}
  pcre2_real_code_8* code_ = nullptr;
};

struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
};

struct Hit {
  Span whole;
  std::optional<Span> group;  // capture group 1, when it took part
};

// Generous for any linear pattern over 1 MiB, small enough to stop a runaway search quickly.
inline constexpr std::uint32_t kMatchLimit = 10'000'000;
inline constexpr std::uint32_t kDepthLimit = 100'000;

// The scratch space of one caller: match data, limits and a JIT stack. Not shared.
class Matcher {
 public:
  explicit Matcher(std::uint32_t match_limit = kMatchLimit);
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;
  ~Matcher();

  // The leftmost match starting at or after `from`, nothing when there is none, or the
  // engine's error text (a limit hit included). `text` must be valid UTF-8.
  std::expected<std::optional<Hit>, std::string> next(const Regex& regex, std::string_view text, std::size_t from);

 private:
  pcre2_real_match_data_8* data_ = nullptr;
  pcre2_real_match_context_8* context_ = nullptr;
  pcre2_real_jit_stack_8* stack_ = nullptr;
};

}  // namespace velmora_redact::engine

#include "engine.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <new>

namespace velmora_redact::engine {
namespace {

std::string error_text(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (n < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// Room for the group of a detector row and the one of a conditional.
constexpr uint32_t kOvectorPairs = 4;
// The JIT stack grows on demand up to this; repeated groups over a 1 MiB text need more
// than the default 32 KiB on the machine stack.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 8 * 1024 * 1024;

}  // namespace

std::expected<Regex, std::string> Regex::compile(std::string_view pattern) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) throw std::bad_alloc();
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       PCRE2_UTF | PCRE2_UCP, &code, &offset, context);
  pcre2_compile_context_free(context);
  if (compiled == nullptr) return std::unexpected(error_text(code) + " at offset " + std::to_string(offset));
  // Without JIT support the interpreter gives the same matches, only slower.
  pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
  return Regex(compiled);
}

Regex& Regex::operator=(Regex&& other) noexcept {
  if (this != &other) {
    pcre2_code_free(code_);
    code_ = other.code_;
    other.code_ = nullptr;
  }
  return *this;
}

Regex::~Regex() { pcre2_code_free(code_); }

Matcher::Matcher(std::uint32_t match_limit) {
  data_ = pcre2_match_data_create(kOvectorPairs, nullptr);
  context_ = pcre2_match_context_create(nullptr);
  if (data_ == nullptr || context_ == nullptr) {
    pcre2_match_data_free(data_);
    pcre2_match_context_free(context_);
    throw std::bad_alloc();
  }
  pcre2_set_match_limit(context_, match_limit);
  pcre2_set_depth_limit(context_, kDepthLimit);
}

Matcher::~Matcher() {
  pcre2_jit_stack_free(stack_);
  pcre2_match_context_free(context_);
  pcre2_match_data_free(data_);
}

std::expected<std::optional<Hit>, std::string> Matcher::next(const Regex& regex, std::string_view text,
                                                             std::size_t from) {
  auto run = [&] {
    return pcre2_match(regex.code(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from,
                       PCRE2_NO_UTF_CHECK, data_, context_);
  };
  int rc = run();
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT && stack_ == nullptr) {
    // Only deep inputs get a stack of their own; most calls never need one.
    stack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (stack_ == nullptr) throw std::bad_alloc();
    pcre2_jit_stack_assign(context_, nullptr, stack_);
    rc = run();
  }
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) return std::unexpected(error_text(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
  Hit hit{{ovector[0], ovector[1]}, std::nullopt};
  if (rc >= 2 && ovector[2] != PCRE2_UNSET) hit.group = Span{ovector[2], ovector[3]};
  return hit;
}

}  // namespace velmora_redact::engine

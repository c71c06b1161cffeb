#include "logs/record/serialise.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::logs {
namespace {

// Escaped width of each byte inside a JSON string: 1 plain, 2 for the short escapes,
// 6 for the \u00XX form.
constexpr std::array<std::uint8_t, 256> kWidth = [] {
  std::array<std::uint8_t, 256> width{};
  for (int b = 0; b < 256; ++b) width[b] = 1;
  for (int b = 0; b < 0x20; ++b) width[b] = 6;
  for (const char c : {'"', '\\', '\b', '\t', '\n', '\f', '\r'}) width[static_cast<unsigned char>(c)] = 2;
  return width;
}();

// Escaped width of the escaped form of each byte: what one byte of a string costs once the
// serialised text is itself escaped (`"` → `\"` → 4 bytes, newline → `\n` → 3 bytes, ...).
constexpr std::array<std::uint8_t, 256> kTwiceWidth = [] {
  std::array<std::uint8_t, 256> width{};
  for (int b = 0; b < 256; ++b) width[b] = 1;
  for (int b = 0; b < 0x20; ++b) width[b] = 7;
  for (const char c : {'"', '\\'}) width[static_cast<unsigned char>(c)] = 4;
  for (const char c : {'\b', '\t', '\n', '\f', '\r'}) width[static_cast<unsigned char>(c)] = 3;
  return width;
}();

#if defined(__SSE2__)
// A bit for each of sixteen bytes that is a quote, a backslash or a control byte.
unsigned special_bytes(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  const __m128i quoted = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, quoted)));
}

// Sixteen bytes at a time: what each byte adds beyond itself when escaped (a quote or
// backslash 1, a control byte with a short escape 1, any other control byte 5) and when
// escaped again (3, 2, 6), summed per lane and folded into totals only now and then.
class WidthCounter {
 public:
  void add(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
    const __m128i quoted = _mm_or_si128(eq(v, '"'), eq(v, '\\'));
    if (_mm_movemask_epi8(_mm_or_si128(control, quoted)) == 0) return;
    const __m128i short_escapes = _mm_or_si128(_mm_or_si128(eq(v, '\b'), eq(v, '\t')),
                                               _mm_or_si128(_mm_or_si128(eq(v, '\n'), eq(v, '\f')), eq(v, '\r')));
    const __m128i short_control = _mm_and_si128(control, short_escapes);
    const __m128i long_control = _mm_andnot_si128(short_control, control);
    bytes_ = _mm_add_epi8(bytes_, per_byte(quoted, short_control, long_control, 1, 1, 5));
    escaped_ = _mm_add_epi8(escaped_, per_byte(quoted, short_control, long_control, 3, 2, 6));
    // A lane grows by at most 6 a block: fold before it can pass 255.
    if (++pending_ == kFoldEvery) fold();
  }

  // The extra widths counted so far.
  Size extra() {
    fold();
    return total_;
  }

 private:
  static constexpr int kFoldEvery = 255 / 6;

  static __m128i eq(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
  static __m128i per_byte(__m128i quoted, __m128i short_control, __m128i long_control, char q, char s, char l) {
    return _mm_add_epi8(
        _mm_add_epi8(_mm_and_si128(quoted, _mm_set1_epi8(q)), _mm_and_si128(short_control, _mm_set1_epi8(s))),
        _mm_and_si128(long_control, _mm_set1_epi8(l)));
  }
  static std::uint64_t sum(__m128i lanes) {
    const __m128i halves = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
  }
  void fold() {
    total_.bytes += sum(bytes_);
    total_.escaped += sum(escaped_);
    bytes_ = escaped_ = _mm_setzero_si128();
    pending_ = 0;
  }

  __m128i bytes_ = _mm_setzero_si128();
  __m128i escaped_ = _mm_setzero_si128();
  int pending_ = 0;
  Size total_;
};
#endif

// Bytes `text` takes inside a JSON string, and once that is escaped again, counted sixteen
// bytes at a time where it can be.
Size string_widths(std::string_view text) {
  Size size;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (text.size() >= 16) {
    WidthCounter counter;
    for (; i + 16 <= text.size(); i += 16) counter.add(text.data() + i);
    size = counter.extra();
    size.bytes += i;
    size.escaped += i;
  }
#endif
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size.bytes += kWidth[b];
    size.escaped += kTwiceWidth[b];
  }
  return size;
}

using NumberBuffer = std::array<char, 32>;

// Shortest round-trip digits from to_chars, with its exponent ("e+21", "e-07") cut down to
// what JSON needs ("e21", "e-7").
std::string_view shortest(double value, NumberBuffer& buffer) {
  char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  char* exponent = std::find(buffer.data(), end, 'e');
  if (exponent == end) return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  char* digits = exponent + 1;
  if (*digits == '-') ++digits;
  char* first_kept = digits;
  if (*first_kept == '+') ++first_kept;
  while (first_kept + 1 < end && *first_kept == '0') ++first_kept;
  end = std::copy(first_kept, end, digits);
  return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// Builds the text.
class TextSink {
 public:
  explicit TextSink(std::uint64_t expected_bytes) { out_.reserve(expected_bytes); }
  void raw(std::string_view text) { out_.append(text); }
  void string(std::string_view text) { append_json_string(out_, text); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Counts what TextSink would build, and the escaped length of that.
class CountSink {
 public:
  void raw(std::string_view text) {
    size_.bytes += text.size();
    size_.escaped += escaped_len(text);
  }
  void string(std::string_view text) {
    // The two quotes cost 1 each, and 2 each once escaped.
    const Size widths = string_widths(text);
    size_.bytes += 2 + widths.bytes;
    size_.escaped += 4 + widths.escaped;
  }
  Size size() const { return size_; }

 private:
  Size size_;
};

std::string_view role_word(Role role) {
  switch (role) {
    case Role::User: return "user";
    case Role::Assistant: return "assistant";
    case Role::Reasoning: return "reasoning";
    case Role::Event: return "event";
  }
  return "event";
}

template <class Sink>
class Writer {
 public:
  // With `turn_sizes` (counting only), the measure of each main-session turn goes there too.
  explicit Writer(Sink& sink, std::vector<Size>* turn_sizes = nullptr) : out_(sink), turn_sizes_(turn_sizes) {}

  void record(const SessionRecord& r) {
    out_.raw("{\"schema_version\":");
    number(r.schema_version);
    out_.raw(",\"agent\":");
    out_.string(r.agent);
    out_.raw(",\"collector_version\":");
    number(r.collector_version);
    out_.raw(",\"detail\":");
    out_.string(detail_word(r.detail));
    out_.raw(",\"session_id\":");
    out_.string(r.session_id);
    out_.raw(",\"repo\":");
    out_.string(r.repo);
    out_.raw(",\"branch\":");
    nullable(r.branch);
    out_.raw(",\"models\":");
    strings(r.models);
    out_.raw(",\"started_at\":");
    nullable(r.started_at);
    out_.raw(",\"ended_at\":");
    nullable(r.ended_at);
    out_.raw(",\"turns\":");
    turns(r.turns, turn_sizes_);
    out_.raw(",\"totals\":");
    totals(r.totals);
    out_.raw(",\"outcome\":");
    nullable(r.outcome);
    out_.raw(",\"truncated\":");
    boolean(r.truncated);
    out_.raw(",\"omitted_turns\":");
    number(r.omitted_turns);
    out_.raw(",\"omitted_subagent_turns\":");
    number(r.omitted_subagent_turns);
    out_.raw("}");
  }

  void turn(const Turn& t) {
    out_.raw("{\"role\":");
    out_.string(role_word(t.role));
    out_.raw(",\"at\":");
    nullable(t.at);
    if (t.model) {
      out_.raw(",\"model\":");
      out_.string(*t.model);
    }
    out_.raw(",\"text\":");
    out_.string(t.text);
    out_.raw(",\"tool_calls\":[");
    bool first = true;
    for (const ToolCall& call : t.tool_calls) {
      if (!first) out_.raw(",");
      first = false;
      tool_call(call);
    }
    out_.raw("]}");
  }

 private:
  void tool_call(const ToolCall& c) {
    out_.raw("{\"name\":");
    out_.string(c.name);
    optional_member(",\"format\":", c.format);
    optional_member(",\"path\":", c.path);
    optional_member(",\"input\":", c.input);
    optional_member(",\"output\":", c.output);
    optional_member(",\"status\":", c.status);
    if (c.exit_code) {
      out_.raw(",\"exit_code\":");
      number(*c.exit_code);
    }
    if (c.subagent) {
      out_.raw(",\"subagent\":");
      subagent(*c.subagent);
    }
    out_.raw("}");
  }

  void subagent(const Subagent& s) {
    out_.raw("{\"id\":");
    out_.string(s.id);
    out_.raw(",\"name\":");
    out_.string(s.name);
    out_.raw(",\"description\":");
    nullable(s.description);
    out_.raw(",\"models\":");
    strings(s.models);
    out_.raw(",\"started_at\":");
    nullable(s.started_at);
    out_.raw(",\"ended_at\":");
    nullable(s.ended_at);
    out_.raw(",\"status\":");
    nullable(s.status);
    out_.raw(",\"totals\":");
    totals(s.totals);
    out_.raw(",\"turns\":");
    turns(s.turns);
    out_.raw(",\"truncated\":");
    boolean(s.truncated);
    out_.raw(",\"omitted_turns\":");
    number(s.omitted_turns);
    out_.raw("}");
  }

  void totals(const Totals& t) {
    out_.raw("{\"input_tokens\":");
    number(t.input_tokens);
    out_.raw(",\"output_tokens\":");
    number(t.output_tokens);
    out_.raw(",\"cache_read_tokens\":");
    number(t.cache_read_tokens);
    out_.raw(",\"cache_creation_tokens\":");
    number(t.cache_creation_tokens);
    out_.raw(",\"reasoning_tokens\":");
    number(t.reasoning_tokens);
    out_.raw(",\"cost_usd\":");
    if (t.cost_usd && std::isfinite(*t.cost_usd)) {
      number(*t.cost_usd);
    } else {
      out_.raw("null");
    }
    out_.raw("}");
  }

  void turns(const std::vector<Turn>& list, std::vector<Size>* sizes = nullptr) {
    out_.raw("[");
    bool first = true;
    for (const Turn& t : list) {
      if (!first) out_.raw(",");
      first = false;
      if constexpr (std::is_same_v<Sink, CountSink>) {
        if (sizes != nullptr) {
          const Size before = out_.size();
          turn(t);
          const Size after = out_.size();
          sizes->push_back({after.bytes - before.bytes, after.escaped - before.escaped});
          continue;
        }
      }
      turn(t);
    }
    out_.raw("]");
  }

  void strings(const std::vector<std::string>& list) {
    out_.raw("[");
    bool first = true;
    for (const std::string& s : list) {
      if (!first) out_.raw(",");
      first = false;
      out_.string(s);
    }
    out_.raw("]");
  }

  void nullable(const std::optional<std::string>& value) {
    if (value) {
      out_.string(*value);
    } else {
      out_.raw("null");
    }
  }

  void optional_member(std::string_view key, const std::optional<std::string>& value) {
    if (!value) return;
    out_.raw(key);
    out_.string(*value);
  }

  void boolean(bool value) { out_.raw(value ? "true" : "false"); }

  // Integers in decimal; doubles in the shortest form that reads back to the same value.
  template <class Number>
  void number(Number value) {
    NumberBuffer buffer;
    if constexpr (std::is_floating_point_v<Number>) {
      out_.raw(shortest(value, buffer));
    } else {
      const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
      out_.raw(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
    }
  }

  Sink& out_;
  std::vector<Size>* turn_sizes_;
};

}  // namespace

std::string serialise(const SessionRecord& record, std::uint64_t expected_bytes) {
  TextSink sink(expected_bytes);
  Writer(sink).record(record);
  return sink.take();
}

Size measure(const SessionRecord& record) {
  CountSink sink;
  Writer(sink).record(record);
  return sink.size();
}

Size measure(const SessionRecord& record, std::vector<Size>& turn_sizes) {
  turn_sizes.clear();
  turn_sizes.reserve(record.turns.size());
  CountSink sink;
  Writer(sink, &turn_sizes).record(record);
  return sink.size();
}

Size measure(const Turn& turn) {
  CountSink sink;
  Writer(sink).turn(turn);
  return sink.size();
}

std::uint64_t escaped_len(std::string_view text) { return string_widths(text).bytes; }

void append_json_number(std::string& out, double value) {
  NumberBuffer buffer;
  out.append(shortest(value, buffer));
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // start of the pending run of bytes that need no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
#if defined(__SSE2__)
    // Step over whole blocks of plain bytes.
    while (i + 16 <= text.size()) {
      const unsigned special = special_bytes(text.data() + i);
      if (special != 0) {
        i += static_cast<std::size_t>(__builtin_ctz(special));
        break;
      }
      i += 16;
    }
    if (i >= text.size()) break;
#endif
    const auto b = static_cast<unsigned char>(text[i]);
    if (kWidth[b] == 1) continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (b) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xF]);
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

}  // namespace velmora::logs

/*
 * Turns UTF-16 text into UTF-8 bytes, by Qt's own conversion when the text is well formed and by
 * hand otherwise, because Qt would put a replacement character where a lone surrogate stands.
 */
#include "kit/json/write.hpp"

namespace velmora::kit::json {

std::string wireText(const QString& text) {
  if (QStringView(text).isValidUtf16()) return text.toStdString();
  std::string out;
  // Three bytes per UTF-16 unit is the upper bound, since a surrogate pair spends two units on
  // four bytes.
  out.reserve(static_cast<std::size_t>(text.size()) * 3);
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {  // lone surrogates land here
      // For example, a lone 0xD800 becomes ED A0 80.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace velmora::kit::json

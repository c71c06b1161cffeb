/*
 * Splits the head of a request into method, target and headers, or refuses it as a whole. The
 * bytes are checked first, then line by line the line ends, the request line and the headers.
 * header() finds the first value of a name.
 */
#include "kit/brain/request_head.hpp"

#include <algorithm>

namespace velmora::kit::brain {
namespace {

constexpr QByteArrayView kHeadLineEnd = "\r\n";

// Bytes from 0x80 up pass. CR and LF pass here because the line loop checks where they stand.
bool headBytesArePlain(QByteArrayView head) {
  return std::ranges::none_of(head, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\r' && c != '\n' && c != '\t') || byte == 0x7f;
  });
}

bool headerGivenOnce(QByteArrayView name) {
  return name.compare("host", Qt::CaseInsensitive) == 0 || name.compare("x-velmora-brain", Qt::CaseInsensitive) == 0;
}

}  // namespace

QByteArray RequestHead::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers) {
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

qsizetype requestHeadEnd(QByteArrayView received) {
  const qsizetype at = received.indexOf("\r\n\r\n");
  return at < 0 ? -1 : at + 4;
}

std::optional<RequestHead> parseRequestHead(QByteArrayView head) {
  const qsizetype end = requestHeadEnd(head);
  if (end < 0 || !headBytesArePlain(head.first(end))) return std::nullopt;
  // Cutting the last four bytes takes the last line's CR with it, so the loop lets only that line
  // end without one.
  const QList<QByteArray> lines = head.first(end - 4).toByteArray().split('\n');

  RequestHead parsed;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArrayView line(lines[i]);
    if (!line.endsWith('\r') && i + 1 < lines.size()) return std::nullopt;  // a bare line feed
    if (line.endsWith('\r')) line.chop(1);
    if (line.contains('\r')) return std::nullopt;
    if (i == 0) {
      // split() keeps empty words, so a doubled space makes four words and is refused.
      const QList<QByteArray> words = line.toByteArray().split(' ');
      if (words.size() != 3 || words[0].isEmpty() || words[1].isEmpty() || !words[2].startsWith("HTTP/1.") ||
          words[2].size() != 8) {
        return std::nullopt;
      }
      parsed.method = words[0];
      parsed.target = words[1];
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return std::nullopt;
    const QByteArrayView name = line.first(colon);
    // This also refuses a folded header, whose second line begins with a space or tab.
    if (name.contains(' ') || name.contains('\t')) return std::nullopt;
    // isNull() and not isEmpty(): a first "Host:" with an empty value counts as given.
    if (headerGivenOnce(name) && !parsed.header(name).isNull()) return std::nullopt;
    parsed.headers.append({name.toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
  }
  return parsed;
}

}  // namespace velmora::kit::brain

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <optional>

// The head of one request a web view sends to the brain forwarder, parsed without any I/O
// so that any byte sequence can be fed to it.
namespace velmora::kit::brain {

// More bytes than this without the blank line is refused.
inline constexpr qsizetype kMaxRequestHead = 16 * 1024;

struct RequestHead {
  QByteArray method;
  QByteArray target;  // raw, never percent-decoded
  QList<QPair<QByteArray, QByteArray>> headers;  // names as sent, values trimmed

  // The value of the header of that name (case-insensitive); null when absent.
  QByteArray header(QByteArrayView name) const;
};

// The offset just past the blank line that ends the head in what was received, or -1.
qsizetype requestHeadEnd(QByteArrayView received);

// Nothing for a malformed request line or header line, a version other than HTTP/1.x, a
// control byte in the head, or a Host or X-Velmora-Brain header given twice.
std::optional<RequestHead> parseRequestHead(QByteArrayView head);

}  // namespace velmora::kit::brain

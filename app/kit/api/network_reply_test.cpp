/*
 * Checks the wording of network failures against a table that pairs a Qt error and Qt's own text
 * with the whole message expected. Comparing the full string pins the spacing, brackets and full
 * stops where the pieces are joined.
 */
#include "kit/api/network_reply.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::api {
namespace {

// Every failure reads as sentences that end with what to do.
TEST(NetworkFailureText, SaysWhatHappenedAndWhatToDo) {
  // Where the kind says enough, the Qt text is dropped: "Host velmora.invalid not found" does not
  // appear in its message. The TLS and proxy rows keep it in brackets, as it holds the reason.
  const struct {
    QNetworkReply::NetworkError error;
    QString qtText;
    QString text;
  } cases[] = {
      {QNetworkReply::ConnectionRefusedError, "Connection refused",
       "The server refused the connection. Check the server address in Settings, or try again in a minute."},
      {QNetworkReply::RemoteHostClosedError, "Remote host closed connection",
       "The server closed the connection before it answered. Try again in a minute."},
      {QNetworkReply::HostNotFoundError, "Host velmora.invalid not found",
       "The server's name was not found. Check the server address in Settings."},
      {QNetworkReply::TimeoutError, "Socket operation timed out",
       "The server did not answer in time. Try again in a minute."},
      {QNetworkReply::SslHandshakeFailedError, "SSL handshake failed: The certificate has expired",
       "No secure connection could be made to the server (SSL handshake failed: The certificate has expired). "
       "Check the server address in Settings."},
      {QNetworkReply::TemporaryNetworkFailureError, "Temporary network failure.",
       "The network is not available. Check your network connection and try again."},
      {QNetworkReply::ProxyNotFoundError, "Proxy proxy.invalid not found",
       "The proxy server could not be used (Proxy proxy.invalid not found). Check the proxy settings of this computer."},
      {QNetworkReply::ProtocolUnknownError, "Protocol \"ftp\" is unknown",
       "The server address is not an http or https address. Check the server address in Settings."},
      {QNetworkReply::UnknownNetworkError, "Network access is disabled",
       "Network access is disabled. Check your network connection and try again."},
      {QNetworkReply::UnknownNetworkError, "", "The connection failed. Check your network connection and try again."},
  };
  // The two UnknownNetworkError rows take the default branch: "Network access is disabled" becomes
  // a sentence with a full stop, and empty text gives way to "The connection failed".
  for (const auto& c : cases) {
    // Qt's text names the row in a failure message.
    SCOPED_TRACE(c.qtText.toStdString());
    EXPECT_EQ(networkFailureText(c.error, c.qtText), c.text);
  }
}

}  // namespace
}  // namespace velmora::kit::api

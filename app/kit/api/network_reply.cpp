/*
 * Sorts the errors of a QNetworkReply and words them for people, and stops replies that grow too
 * long. A caller first asks isAnswerError whether a whole HTTP answer stands behind the error; if
 * not, networkFailureText gives the sentence to show. abortWhenOver is set up before the reply is
 * awaited, and its flag tells that abort apart from others.
 */
#include "kit/api/network_reply.hpp"

#include "kit/text/sentence.hpp"

namespace velmora::kit::api {
namespace {

// Each hint starts with a space because it is appended to a finished sentence.
const QString tryLater = QStringLiteral(" Try again in a minute.");
const QString checkAddress = QStringLiteral(" Check the server address in Settings.");
const QString checkNetwork = QStringLiteral(" Check your network connection and try again.");

// Leaves no empty brackets when Qt gives no words.
QString withQtWords(const QString& what, const QString& qtText) {
  const QString words = qtText.trimmed();
  return words.isEmpty() ? what : what + QStringLiteral(" (") + words + u')';
}

}  // namespace

bool isAnswerError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
      return true;
    // Connection, TLS, proxy and time-out errors land here, so a 200 cut off mid-body is no
    // answer.
    default:
      return false;
  }
}

QString networkFailureText(QNetworkReply::NetworkError error, const QString& qtText) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("The server refused the connection. Check the server address in Settings, or try again "
                            "in a minute.");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("The server closed the connection before it answered.") + tryLater;
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("The server's name was not found.") + checkAddress;
    case QNetworkReply::TimeoutError:
      return timedOutText();
    case QNetworkReply::SslHandshakeFailedError:
      // The full stop is added after the brackets, since the opening words come without one.
      return withQtWords(QStringLiteral("No secure connection could be made to the server"), qtText) + u'.' +
             checkAddress;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return QStringLiteral("The network is not available.") + checkNetwork;
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("The server redirected the request too many times.") + checkAddress;
    case QNetworkReply::ProtocolUnknownError:
      return QStringLiteral("The server address is not an http or https address.") + checkAddress;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return withQtWords(QStringLiteral("The proxy server could not be used"), qtText) +
             QStringLiteral(". Check the proxy settings of this computer.");
    default:
      // Other kinds are told in Qt's own words; blank words give "The connection failed" instead.
      return text::asSentence(qtText.trimmed().isEmpty() ? QStringLiteral("The connection failed") : qtText) +
             checkNetwork;
  }
}

QString timedOutText() { return QStringLiteral("The server did not answer in time.") + tryLater; }

void abortWhenOver(QNetworkReply* reply, qint64 maxBody, bool& tooLarge) {
  const auto checkSize = [reply, maxBody, &tooLarge] {
    // An absent length is an invalid variant, and then the bytes that have arrived decide. A body
    // of exactly maxBody passes.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool over = reply->bytesAvailable() > maxBody || (announced.isValid() && announced.toLongLong() > maxBody);
    if (!over || tooLarge) return;
    // Set before the abort, which can finish the reply at once and resume the code that reads the
    // flag.
    tooLarge = true;
    reply->abort();
  };
  // The announced length is known with the headers, before any body has to arrive; the reply as
  // context ends both connections with it.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, checkSize);
}

}  // namespace velmora::kit::api

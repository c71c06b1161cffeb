#include "kit/api/network_reply.hpp"

namespace velmora::kit::api {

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
    default:
      return false;
  }
}

void abortWhenOver(QNetworkReply* reply, qint64 maxBody, bool& tooLarge) {
  const auto checkSize = [reply, maxBody, &tooLarge] {
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool over = reply->bytesAvailable() > maxBody || (announced.isValid() && announced.toLongLong() > maxBody);
    if (!over || tooLarge) return;
    tooLarge = true;
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, checkSize);
}

}  // namespace velmora::kit::api

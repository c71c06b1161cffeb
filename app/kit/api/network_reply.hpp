#pragma once

#include <QtNetwork/QNetworkReply>

namespace velmora::kit::api {

// The errors Qt makes of a whole HTTP answer: an error status, or a redirect our policy
// did not follow (the redirect answer itself stands). Any other error means the exchange
// itself failed, even when a status line had arrived (a reply cut off mid-body).
bool isAnswerError(QNetworkReply::NetworkError error);

// Aborts the reply as soon as its announced length or what has arrived passes `maxBody`,
// and then sets `tooLarge`, which must outlive the reply's run.
void abortWhenOver(QNetworkReply* reply, qint64 maxBody, bool& tooLarge);

}  // namespace velmora::kit::api

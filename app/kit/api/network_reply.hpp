#pragma once

#include <QtNetwork/QNetworkReply>

namespace velmora::kit::api {

// The errors Qt makes of a whole HTTP answer: an error status, or a redirect our policy
// did not follow (the redirect answer itself stands). Any other error means the exchange
// itself failed, even when a status line had arrived (a reply cut off mid-body).
bool isAnswerError(QNetworkReply::NetworkError error);

// What a person reads when no answer came: what happened and what to do, as a sentence.
// `qtText` is Qt's own wording, kept in brackets where the kind alone does not say enough.
QString networkFailureText(QNetworkReply::NetworkError error, const QString& qtText);
// A request that passed its own time limit.
QString timedOutText();

// Aborts the reply as soon as its announced length or what has arrived passes `maxBody`,
// and then sets `tooLarge`, which must outlive the reply's run.
void abortWhenOver(QNetworkReply* reply, qint64 maxBody, bool& tooLarge);

}  // namespace velmora::kit::api

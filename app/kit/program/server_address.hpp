#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The server the app talks to, from the address the user typed.
namespace velmora::kit::program {

struct ServerAddress {
  QUrl url;                        // the typed address, or the default one
  std::optional<QString> problem;  // why the typed text was not used
};

// The typed text without spaces and tabs at either end when it is a URL with a scheme;
// otherwise the CLI's default address, with a sentence saying so.
ServerAddress serverAddress(const QString& typed);
// An address the browser can open: http or https with a host.
bool isWebAddress(const QUrl& url);
// The web app's root: the address with an empty path component appended.
QUrl webRoot(const QUrl& server);
// The web app's sessions view: "wiki.html" appended, with the query "view=sessions".
QUrl sessionsURL(const QUrl& server);
// The address as the CLI and the keyring key it: absolute, without trailing slashes.
QString apiURLText(const QUrl& server);

}  // namespace velmora::kit::program

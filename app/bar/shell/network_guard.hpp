#pragma once

#include <QQmlAbstractUrlInterceptor>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace velmora::bar {

// The QML engine's only road to the network and to the disk, and it leads nowhere: every
// request is refused but for the program's own resources (qrc:) and files inside its bundle
// (and, in a program that shows QML files of its own from elsewhere, inside their folder).
// Whatever a view is given to show (an image, a font, a script's request), the app reads
// nothing from outside. Two doors, one rule: the engine's network factory, and its interceptor
// of the addresses views are given, since a file is read by the engine itself, past the
// network. An image named inside text read as markup passes neither door: a file anywhere on
// the disk is read (a remote one still meets the network factory). That is `<img>` in rich
// text and in styled text alike, and styled text is what a `Text` reads by default
// (`Text.AutoText`) once its text looks like markup. Which is why no outside text is ever
// read as markup: our labels are plain (`Text.PlainText`), and the Markdown view builds its
// rich text from escaped source. Made once; `create` may run on any of the engine's threads.
class NetworkGuard final : public QQmlNetworkAccessManagerFactory, public QQmlAbstractUrlInterceptor {
 public:
  // `folders`: those whose files may be read, the folder the program runs from first.
  explicit NetworkGuard(const QStringList& folders);

  QNetworkAccessManager* create(QObject* parent) override;
  // A file outside the bundle, or named with a host, becomes an address that fails to load;
  // a file inside it, its real path, links resolved, so what is read is what was checked.
  QUrl intercept(const QUrl& url, DataType type) override;
  bool allows(const QUrl& url) const;

 private:
  // The real path of a file inside a readable folder that `url` names, links resolved.
  std::optional<QString> readableFile(const QUrl& url) const;

  QStringList folders_;  // canonical, each ending with "/"; those that do not exist left out
};

}  // namespace velmora::bar

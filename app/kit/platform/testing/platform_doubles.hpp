#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <deque>
#include <optional>

#include "kit/platform/login_item.hpp"
#include "kit/platform/notifier.hpp"
#include "kit/platform/prompter.hpp"
#include "kit/platform/url_opener.hpp"

// Stand-ins for the desktop: they record what the models ask and answer from a script.
namespace velmora::kit::testing {

class RecordingUrlOpener final : public platform::UrlOpener {
 public:
  bool openUrl(const QUrl& url) override;
  void showInFileManager(const QString& path) override;
  QList<QUrl> opened;
  QStringList shown;
};

class RecordingNotifier final : public platform::Notifier {
 public:
  struct Sent {
    QString title;
    QString body;
    bool operator==(const Sent&) const = default;
  };
  void notify(const QString& title, const QString& body) override;
  QList<Sent> sent;
};

// Answers in the order scripted; with nothing scripted, every panel and alert is cancelled.
class ScriptedPrompter final : public platform::Prompter {
 public:
  QCoro::Task<std::optional<QString>> chooseFolder(QString acceptLabel, QString message) override;
  QCoro::Task<std::optional<QString>> chooseFile(QString message) override;
  QCoro::Task<std::optional<int>> ask(platform::Question question) override;

  std::deque<std::optional<QString>> paths;
  std::deque<std::optional<int>> answers;
  QStringList panels;  // the message of each panel shown
  QList<platform::Question> questions;
};

class MemoryLoginItem final : public platform::LoginItem {
 public:
  bool isEnabled() const override { return on; }
  std::expected<void, QString> setEnabled(bool value) override;
  bool on = false;
  std::optional<QString> refusal;  // set: every change fails with it
};

}  // namespace velmora::kit::testing

#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// Panels and alerts the models ask the user through. Each brings the app forward first and
// resumes the caller when the user has answered; nothing blocks the event loop meanwhile.
namespace velmora::kit::platform {

struct Question {
  QString message;
  QString informative;
  QStringList buttons;  // the answers, in order; cancelling is always offered last
  QString cancel = QStringLiteral("Cancel");
  // The first answer loses something (a draft): cancelling, not it, is what Return chooses.
  bool destructive = false;
  bool operator==(const Question&) const = default;
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A folder, or none when cancelled.
  virtual QCoro::Task<std::optional<QString>> chooseFolder(QString acceptLabel, QString message) = 0;
  // A file (hidden files shown), or none when cancelled.
  virtual QCoro::Task<std::optional<QString>> chooseFile(QString message) = 0;
  // The index of the chosen button, or none for cancel.
  virtual QCoro::Task<std::optional<int>> ask(Question question) = 0;
};

}  // namespace velmora::kit::platform

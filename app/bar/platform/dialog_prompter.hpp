#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

#include "kit/async/lifetime.hpp"
#include "kit/platform/prompter.hpp"

class QMessageBox;

namespace velmora::bar {

// Panels and alerts as Qt dialogs, shown with open() and awaited: the event loop keeps
// running while the user thinks. Each dialog comes to the front when it opens. Dialogs still
// open when the prompter goes are closed, and their callers get a cancel.
class DialogPrompter final : public kit::platform::Prompter {
 public:
  DialogPrompter() = default;
  ~DialogPrompter() override;

  QCoro::Task<std::optional<QString>> chooseFolder(QString acceptLabel, QString message) override;
  QCoro::Task<std::optional<QString>> chooseFile(QString message) override;
  QCoro::Task<std::optional<int>> ask(kit::platform::Question question) override;

  // The alert for `question`: its buttons in order, then the cancel button (the escape one).
  static std::unique_ptr<QMessageBox> alertFor(const kit::platform::Question& question);

 private:
  // Shows `dialog` in front and waits for its answer; none when the prompter went meanwhile.
  QCoro::Task<std::optional<int>> present(QDialog* dialog);

  kit::async::Lifetime lifetime_;
  QList<QPointer<QDialog>> open_;
};

}  // namespace velmora::bar

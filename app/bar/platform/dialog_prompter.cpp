/*
 * Each question becomes a dialog owned by the coroutine that asks it, and present() shows it and
 * suspends until its finished signal. The callers then read the choice from the dialog itself,
 * which is why the handle must live across the wait. The prompter may be destroyed during that
 * wait, so every coroutine takes an alive token first and checks it after resuming, before
 * anything else.
 */
#include "platform/dialog_prompter.hpp"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <QCoro/QCoroSignal>

namespace velmora::bar {
namespace {

// Deleted on a later turn: a dialog may not go inside the signal that reports its answer.
struct LaterDeleter {
  void operator()(QObject* object) const { object->deleteLater(); }
};
template <typename T>
using DialogHandle = std::unique_ptr<T, LaterDeleter>;

QString buttonText(const QString& text) {
  QString escaped = text;
  // A single & in a button's text marks a shortcut key, so "R&D Lab" is passed as "R&&D Lab" to
  // show as written.
  return escaped.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

DialogPrompter::~DialogPrompter() {
  // Must come before the rejects: a caller resumed by its dialog's finished signal then already
  // finds the prompter gone and returns no answer.
  lifetime_.end();
  for (const QPointer<QDialog>& dialog : std::as_const(open_))
    if (dialog) dialog->reject();
}

std::unique_ptr<QMessageBox> DialogPrompter::alertFor(const kit::platform::Question& question) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle(QStringLiteral("Velmora"));
  box->setTextFormat(Qt::PlainText);
  box->setText(question.message);
  box->setInformativeText(question.informative);
  // The box reads only its main text by the format set above; names and paths in the rest
  // could otherwise be taken for markup.
  for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  for (qsizetype i = 0; i < question.buttons.size(); ++i) {
    QPushButton* button = box->addButton(buttonText(question.buttons[i]), QMessageBox::AcceptRole);
    // All answers share one role, so the index tells them apart: the third button carries 2.
    // Cancel gets no such property, which is how ask() recognises it.
    button->setProperty("answer", static_cast<int>(i));
    if (i == 0 && !question.destructive) box->setDefaultButton(button);
  }
  QPushButton* cancel = box->addButton(buttonText(question.cancel), QMessageBox::RejectRole);
  box->setEscapeButton(cancel);
  // With no answers, or a destructive one, Return must land on cancel.
  if (question.buttons.isEmpty() || question.destructive) box->setDefaultButton(cancel);
  return box;
}

QCoro::Task<std::optional<int>> DialogPrompter::present(QDialog* dialog) {
  const kit::async::Alive alive = lifetime_.alive();
  // Dialogs deleted since the last call have left null pointers in the list.
  open_.removeAll(nullptr);
  open_.append(dialog);
  dialog->open();
  dialog->raise();
  dialog->activateWindow();
  auto answered = qCoro(dialog, &QDialog::finished);
  const int result = co_await std::move(answered);
  if (!alive) co_return std::nullopt;
  co_return result;
}

QCoro::Task<std::optional<QString>> DialogPrompter::chooseFolder(QString acceptLabel, QString message) {
  const kit::async::Alive alive = lifetime_.alive();
  DialogHandle<QFileDialog> dialog(new QFileDialog);
  dialog->setWindowTitle(message);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setLabelText(QFileDialog::Accept, acceptLabel);
  auto answer = present(dialog.get());
  const std::optional<int> result = co_await std::move(answer);
  // A missing result also compares unequal to Accepted, so cancelling and a vanished prompter both
  // end here.
  if (!alive || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog->selectedFiles().constFirst();
}

QCoro::Task<std::optional<QString>> DialogPrompter::chooseFile(QString message) {
  const kit::async::Alive alive = lifetime_.alive();
  DialogHandle<QFileDialog> dialog(new QFileDialog);
  dialog->setWindowTitle(message);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  auto answer = present(dialog.get());
  const std::optional<int> result = co_await std::move(answer);
  if (!alive || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog->selectedFiles().constFirst();
}

QCoro::Task<std::optional<int>> DialogPrompter::ask(kit::platform::Question question) {
  const kit::async::Alive alive = lifetime_.alive();
  // Ownership moves to the handle that deletes later, as the box may still be emitting finished
  // when this coroutine ends.
  DialogHandle<QMessageBox> box(alertFor(question).release());
  auto answer = present(box.get());
  const std::optional<int> result = co_await std::move(answer);
  if (!alive || !result) co_return std::nullopt;
  const QVariant chosen = box->clickedButton() ? box->clickedButton()->property("answer") : QVariant();
  if (!chosen.isValid()) co_return std::nullopt;
  co_return chosen.toInt();
}

}  // namespace velmora::bar

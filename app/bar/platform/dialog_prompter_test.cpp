#include "platform/dialog_prompter.hpp"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

QStringList alertButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (const QAbstractButton* button : box.buttons()) texts << button->text();
  return texts;
}

// Names and paths come from outside: markup and `&` in them are shown as written.
TEST(DialogPrompterAlert, ShowsOutsideTextAsWrittenWithItsAnswersThenCancel) {
  struct Case {
    const char* name;
    kit::platform::Question question;
    QStringList buttons;  // as set on the buttons, `&` doubled
    QString defaultButton;
  };
  const Case cases[] = {
      {"three workspaces",
       {"Sync this repository to which workspace?", "Agent sessions from ~/<b>src</b> will go only there.",
        {"Acme", "R&D Lab", "<i>Home</i>"}},
       {"Acme", "R&&D Lab", "<i>Home</i>", "Cancel"},
       "Acme"},
      {"no answers but cancel", {"<b>Nothing</b> to choose", "", {}}, {"Cancel"}, "Cancel"},
      // Return keeps what a destructive answer would lose.
      {"destructive", {"Discard your changes to this page?", "", {"Discard Changes"}, "Keep Editing", true},
       {"Discard Changes", "Keep Editing"}, "Keep Editing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QMessageBox> box = DialogPrompter::alertFor(c.question);
    box->ensurePolished();
    EXPECT_EQ(box->text(), c.question.message);
    EXPECT_EQ(box->informativeText(), c.question.informative);
    for (const QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    QStringList texts = alertButtonTexts(*box);
    texts.sort();
    QStringList expected = c.buttons;
    expected.sort();
    EXPECT_EQ(texts, expected);  // the box lays them out in its platform's order
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), c.question.cancel);
  }
}

}  // namespace
}  // namespace velmora::bar

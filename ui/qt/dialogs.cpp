/*
 * Shows the notice, error and input boxes and hands back what the user entered. QtBoxes builds a
 * new box on the stack for each call and runs it with exec(), which handles events in a loop of
 * its own until the box is closed, so the caller waits for the answer. Each box centres itself in
 * showEvent, after its base class has done its part. QtBoxes keeps no state between calls, which
 * lets QtDialogs share a single instance.
 */
#include "ui/qt/dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/logic/error_report.h"
#include "ui/logic/texts.h"
#include "ui/qt/window_style.h"

namespace yarrowin::ui {

MessageBox::MessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent)
    : QMessageBox(parent) {
  setObjectName(QStringLiteral("MessageBox"));
  setWindowTitle(QString::fromUtf8(text::kApplicationTitle));
  setIcon(icon);
  // File names can hold "<" or "&": never read the text as markup.
  setTextFormat(Qt::PlainText);
  // DisplayedNoticeText works on UTF-8 bytes, hence the conversion there and back around it.
  setText(QString::fromUtf8(DisplayedNoticeText(text.toUtf8().toStdString())));
  // Must come before the calls to button() below, which returns null until the OK button has been
  // added.
  setStandardButtons(QMessageBox::Ok);
  // A plain OK, without the icon some styles put on standard buttons.
  button(QMessageBox::Ok)->setIcon(QIcon());
  setDefaultButton(QMessageBox::Ok);
  // Escape and the close box count as OK, so the box can be dismissed without the mouse.
  setEscapeButton(QMessageBox::Ok);
  // Its button centred below the text, as the windows' boxes have it.
  if (auto* buttons = findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
}

void MessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // sizes the box to its text
  // The place depends on the final size, so centring waits for the base call. Shows sent by the
  // window system leave the box where the user put it.
  if (!event->spontaneous()) CentreOnScreen(*this);
}

InputBox::InputBox(const QString& caption, const QString& prompt, const QString& default_text,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("InputBox"));
  setWindowTitle(caption);
  setModal(true);

  Prompt = new QLabel(prompt, this);
  Prompt->setObjectName(QStringLiteral("Prompt"));
  Prompt->setTextFormat(Qt::PlainText);
  Edit = new QLineEdit(this);
  Edit->setObjectName(QStringLiteral("Edit"));
  // A longer default text is cut to the limit: of 300 characters the first 255 remain.
  Edit->setMaxLength(kMaxLength);
  Edit->setText(default_text);
  // With the whole text selected, the first key typed replaces the default.
  Edit->selectAll();
  Edit->setMinimumWidth(240);
  // Read out by the prompt above it.
  Prompt->setBuddy(Edit);
  Edit->setAccessibleName(prompt);
  OkButton = new QPushButton(tr("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(tr("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // accept() and reject() end exec() with the result code that QtBoxes::Input tests.
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // The buttons centred below the edit field.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Prompt);
  layout->addWidget(Edit);
  layout->addLayout(buttons);
  // Holds the dialog at the size its contents ask for, so the user cannot resize it and a long
  // prompt widens it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void InputBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) CentreOnScreen(*this);
}

namespace {

class QtBoxes final : public Dialogs {
 public:
  void Notice(QWidget* parent, const QString& text) override {
    MessageBox box(QMessageBox::NoIcon, text, parent);
    box.exec();
  }

  void Error(QWidget* parent, const QString& text) override {
    MessageBox box(QMessageBox::Critical, text, parent);
    box.exec();
  }

  std::optional<QString> Input(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& default_text) override {
    InputBox box(caption, prompt, default_text, parent);
    // Cancelling gives nullopt, while OK on an emptied field gives an empty string; callers can
    // tell the two apart.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    // The text is returned by value, so it outlives the box, which is destroyed on return.
    return box.Edit->text();
  }
};

}  // namespace

// The instance is created at the first call and lives until the program ends; callers borrow it
// and must not delete it.
Dialogs& QtDialogs() {
  static QtBoxes boxes;
  return boxes;
}

}  // namespace yarrowin::ui

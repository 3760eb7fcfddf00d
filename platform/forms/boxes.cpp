// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/boxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/forms/focus_frame.h"
#include "platform/rtl/errors.h"

// Shows the program's modal boxes and turns the user's choice into a TModalResult. The calls at
// the end pick kind, text and title, and RunBox builds the dialog on the stack, offers it to the
// hook and runs it modally unless the hook has answered. Buttons and keys alike go through Answer,
// which stores the result that RunBox returns. The title drops the directory and last suffix, so
// "/opt/my.app.exe" gives "my.app"; without arguments a fixed name stands in.
std::string ApplicationTitle() {
    const QStringList args = QCoreApplication::arguments();
    if (args.isEmpty()) return "free-particle";
    return QFileInfo(args.front()).completeBaseName().toStdString();
}

namespace {

// A function-local static is built on first use, so the hook can be set however early. It starts
// empty, which RunBox tests before calling it.
std::function<void(TMessageDialog&)>& BoxHook() {
    static std::function<void(TMessageDialog&)> hook;
    return hook;
}

QStyle::StandardPixmap IconOf(TMessageDialog::Kind kind) {
    return kind == TMessageDialog::Kind::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxQuestion;
}

QPushButton* AddButton(QDialogButtonBox* box, const std::string& text, TMessageDialog* dialog, TModalResult result) {
    auto* button = new TFocusFramedButton(QString::fromStdString(text));
    // ActionRole keeps the button box from accepting or rejecting by itself, so the result comes
    // from Answer alone.
    box->addButton(button, QDialogButtonBox::ActionRole);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->Answer(result); });
    return button;
}

TModalResult RunBox(TMessageDialog::Kind kind, const std::string& text, const std::string& title) {
    TMessageDialog dialog(kind, text, title);
    if (BoxHook()) BoxHook()(dialog);
    // A box answered by the hook was never visible, so Answer had nothing to close; running exec
    // now would wait for a second answer.
    if (!dialog.Answered()) dialog.exec();
    return dialog.Result();
}

}  // namespace

TMessageDialog::TMessageDialog(Kind kind, const std::string& text, const std::string& title)
    : QDialog(QApplication::activeWindow()), kind_(kind), text_(new QLabel(QString::fromStdString(text))) {
    setWindowTitle(QString::fromStdString(title));
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("TMessageDialog"));
    auto* row = new QHBoxLayout;
    if (kind != Kind::Plain) {
        auto* icon = new QLabel;
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        icon->setPixmap(style()->standardIcon(IconOf(kind)).pixmap(size, size));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    row->addWidget(text_, 1);
    auto* buttons = new QDialogButtonBox;
    buttons->setCenterButtons(true);
    if (kind == Kind::Question) {
        QPushButton* yes = AddButton(buttons, "&Yes", this, TModalResult::mrYes);
        AddButton(buttons, "&No", this, TModalResult::mrNo);
        yes->setDefault(true);
        yes->setFocus();
    } else {
        QPushButton* ok = AddButton(buttons, "OK", this, TModalResult::mrOk);
        ok->setDefault(true);
        ok->setFocus();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

std::string TMessageDialog::Text() const { return text_->text().toStdString(); }

// The result is stored before accept ends the modal loop, because RunBox reads it as soon as exec
// returns. A close that bypasses this method leaves mrNone.
void TMessageDialog::Answer(TModalResult result) {
    result_ = result;
    answered_ = true;
    if (isVisible()) accept();
}

void TMessageDialog::keyPressEvent(QKeyEvent* event) {
    // Handled before QDialog sees it: its own Escape handling rejects the dialog without calling
    // Answer, and the result would stay mrNone.
    if (event->key() == Qt::Key_Escape) {
        Answer(kind_ == Kind::Question ? TModalResult::mrNo : TModalResult::mrOk);
        return;
    }
    // The question's plain access keys, Y and N, answer as Alt+Y and Alt+N do.
    const bool plainKey = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // Shift and keypad were masked out above, so Shift+Y still counts as plain, while Ctrl+Y falls
    // through to QDialog.
    if (kind_ == Kind::Question && plainKey && (event->key() == Qt::Key_Y || event->key() == Qt::Key_N)) {
        Answer(event->key() == Qt::Key_Y ? TModalResult::mrYes : TModalResult::mrNo);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowMessage(const std::string& text) { RunBox(TMessageDialog::Kind::Plain, text, ApplicationTitle()); }

void ShowErrorBox(const std::string& message) {
    RunBox(TMessageDialog::Kind::Error, rtl::ErrorBoxText(message), ApplicationTitle());
}

TModalResult AskYesNo(const std::string& text) { return RunBox(TMessageDialog::Kind::Question, text, "Confirm"); }

void SetMessageBoxHook(std::function<void(TMessageDialog&)> hook) { BoxHook() = std::move(hook); }

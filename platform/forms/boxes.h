// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message and question boxes and the error box. GUI thread only.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;

// The title of the application's boxes: the platform default, the executable's name.
std::string ApplicationTitle();

enum class TModalResult { mrNone, mrOk, mrYes, mrNo };

// The program's message and question boxes: application-modal, with the given text,
// title, icon and buttons. A plain box has no icon. Esc answers No in the question box,
// and Y and N answer it too; closing it with its close button answers nothing (mrNone).
class TMessageDialog : public QDialog {
public:
    enum class Kind { Plain, Error, Question };
    TMessageDialog(Kind kind, const std::string& text, const std::string& title);
    std::string Text() const;
    Kind BoxKind() const { return kind_; }
    // Answers the box as a click on that button would (tests use this).
    void Answer(TModalResult result);
    TModalResult Result() const { return result_; }
    bool Answered() const { return answered_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Kind kind_;
    QLabel* text_;
    TModalResult result_ = TModalResult::mrNone;
    bool answered_ = false;
};

// A plain box (text and OK, no icon), titled with the application title.
void ShowMessage(const std::string& text);
// The error box.
void ShowErrorBox(const std::string& message);
// "Confirm" box with "&Yes" (default) and "&No" (Esc); returns mrYes, mrNo or mrNone
// when it was closed with its close button.
TModalResult AskYesNo(const std::string& text);

// Called with every box just before it runs modally (tests answer boxes from here).
void SetMessageBoxHook(std::function<void(TMessageDialog&)> hook);

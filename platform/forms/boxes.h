// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message and question boxes and the error box on Qt Widgets: the box
// dialog and the hook tests answer boxes from. GUI thread only.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/forms/box_calls.h"

class QLabel;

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

// Called with every box just before it runs modally (tests answer boxes from here).
void SetMessageBoxHook(std::function<void(TMessageDialog&)> hook);

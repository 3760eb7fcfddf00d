// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the program's message boxes in tests: every box is logged, then handled by
// the next queued action (or answered OK / Yes when none is queued).
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/boxes.h"

class BoxAnswerer {
public:
    using Action = std::function<void(TMessageDialog&)>;

    BoxAnswerer() {
        SetMessageBoxHook([this](TMessageDialog& box) {
            texts.push_back(box.Text());
            kinds.push_back(box.BoxKind());
            if (!actions.empty()) {
                Action action = std::move(actions.front());
                actions.pop_front();
                action(box);
                return;
            }
            box.Answer(box.BoxKind() == TMessageDialog::Kind::Question ? TModalResult::mrYes : TModalResult::mrOk);
        });
    }
    ~BoxAnswerer() { SetMessageBoxHook(nullptr); }

    void Then(Action action) { actions.push_back(std::move(action)); }
    // mrNone closes the box with its close button once it is up.
    void ThenAnswer(TModalResult result) {
        if (result == TModalResult::mrNone)
            Then([](TMessageDialog& box) { QTimer::singleShot(0, &box, &QWidget::close); });
        else
            Then([result](TMessageDialog& box) { box.Answer(result); });
    }

    std::vector<std::string> texts;
    std::vector<TMessageDialog::Kind> kinds;
    std::deque<Action> actions;
};

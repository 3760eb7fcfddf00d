// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A keyboard way to press a form where the mouse would: the arrow keys move a marker
// over the client area (Shift for ten pixels a step), and Enter or Space presses the
// form at the marker through TForm::MouseDown. The marker is hidden until an arrow key
// is pressed on it or on a watched control; it then appears at the centre of the
// client area and takes the focus. Screen readers read Describe(x, y) as its name.
#include <functional>
#include <string>

#include "platform/web/controls.h"

class TKeyboardMarker : public TControlBase {
public:
    explicit TKeyboardMarker(TForm* form);
    bool Placed() const { return placed_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    // Hides the marker; the next arrow key shows it at the centre again.
    void Reset();
    // Shows the marker (at the centre the first time), moves it by (dx, dy) within the
    // client area and gives it the focus.
    void MoveBy(int dx, int dy);
    // Presses the form at the marker.
    void Press();
    // Arrow keys pressed on control (a control of the form) move the marker instead.
    void WatchArrowsOn(TControlBase* control);
    void SetAccessibleDescription(const std::string& text);
    std::string Name() const;
    std::function<std::string(int x, int y)> Describe;

    // Half the side of the square drawn around the marker's centre.
    static constexpr int kHalfSide = 7;

private:
    int x_ = 0;
    int y_ = 0;
    bool placed_ = false;
};

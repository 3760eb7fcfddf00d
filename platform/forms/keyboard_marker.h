// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A keyboard way to press a form where the mouse would: the arrow keys move a marker
// over the client area (Shift for ten pixels a step), and Enter or Space presses the
// form at the marker through TForm::MouseDown, as a mouse press there does. The marker
// is hidden until an arrow key is pressed on it or on a watched control; it then
// appears at the centre of the client area and takes the focus. Mouse input goes
// through it to the form. Screen readers read Describe(x, y) as its name, hear it
// change at every move, and can press it.
#include <QWidget>
#include <functional>
#include <string>

#include "platform/forms/control.h"

class TForm;

class TKeyboardMarker : public TControl<QWidget> {
public:
    explicit TKeyboardMarker(TForm* form);
    // Client position of the marker's centre.
    QPoint Position() const { return position_; }
    bool Placed() const { return placed_; }
    // Hides the marker; the next arrow key shows it at the centre again.
    void Reset();
    // Shows the marker (at the centre the first time), moves it by (dx, dy) within the
    // client area and gives it the focus.
    void MoveBy(int dx, int dy);
    // Presses the form at the marker.
    void Press();
    // Press() from the event loop (a screen reader's Press returns at once).
    void PressLater();
    // Arrow keys pressed on control (a control of the form) move the marker instead.
    void WatchArrowsOn(QWidget* control);
    std::string Name() const;
    std::function<std::string(int x, int y)> Describe;
    // What a screen reader reads about the marker besides its name.
    void SetAccessibleDescription(const std::string& description);

    // Half the side of the square drawn around the marker's centre.
    static constexpr int kHalfSide = 7;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm* form_;
    QPoint position_;
    bool placed_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard focus frame of edits, check boxes, buttons and the keyboard marker: two
// pixels of black just inside the rectangle, 5:1 against the olive panel and more
// against white and the button face.
#include <QPushButton>
#include <QRgb>

class QPainter;
class QRect;

inline constexpr QRgb kFocusFrameColor = 0xFF000000;
inline constexpr int kFocusFrameWidth = 2;
void DrawFocusFrame(QPainter& painter, const QRect& rect);

// A push button that draws the focus frame while it has the focus.
class TFocusFramedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

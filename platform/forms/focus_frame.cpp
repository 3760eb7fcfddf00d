// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/focus_frame.h"

#include <QPainter>

// Fills four strips, kFocusFrameWidth thick, that overlap at the corners and stay inside the
// rectangle; the button paints itself first so that the frame lies on top.
void DrawFocusFrame(QPainter& painter, const QRect& rect) {
    const QColor color = QColor::fromRgb(kFocusFrameColor);
    const int w = kFocusFrameWidth;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
    // QRect's bottom() is the last row inside: with top 0 and height 20 it is 19, so the strip
    // covers rows 18 and 19.
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), color);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), color);
}

void TFocusFramedButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    DrawFocusFrame(painter, rect());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/keyboard_marker.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "platform/forms/announce.h"
#include "platform/forms/focus_frame.h"
#include "platform/forms/form.h"

namespace {

// The step of an arrow key, ten pixels with Shift; nullopt for any other key.
std::optional<QPoint> ArrowStep(const QKeyEvent& event) {
    const int step = (event.modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event.key()) {
        case Qt::Key_Left: return QPoint(-step, 0);
        case Qt::Key_Right: return QPoint(step, 0);
        case Qt::Key_Up: return QPoint(0, -step);
        case Qt::Key_Down: return QPoint(0, step);
        default: return std::nullopt;
    }
}

}  // namespace

// The form is given only once the marker is whole: while accessibility is on, Qt (6.11)
// makes and keeps its default interface for a widget given a parent in QWidget's
// constructor, before the program's interface could know it as the marker, which would
// then have no name and no Press action.
TKeyboardMarker::TKeyboardMarker(TForm* form) : TControl(nullptr), form_(form) {
    setParent(form);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    resize(2 * kHalfSide + 1, 2 * kHalfSide + 1);
    hide();
}

void TKeyboardMarker::Reset() {
    placed_ = false;
    hide();
}

void TKeyboardMarker::MoveBy(int dx, int dy) {
    const QPoint next =
        placed_ ? position_ + QPoint(dx, dy) : QPoint(form_->ClientWidth() / 2, form_->ClientHeight() / 2);
    position_ = QPoint(std::clamp(next.x(), 0, std::max(form_->ClientWidth() - 1, 0)),
                       std::clamp(next.y(), 0, std::max(form_->ClientHeight() - 1, 0)));
    placed_ = true;
    move(position_ - QPoint(kHalfSide, kHalfSide));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    NotifyNameChanged(this);
}

void TKeyboardMarker::Press() {
    if (!placed_) MoveBy(0, 0);
    form_->MouseDown(TMouseButton::mbLeft, 0, position_.x(), position_.y());
}

void TKeyboardMarker::PressLater() {
    QTimer::singleShot(0, this, [this] { Press(); });
}

void TKeyboardMarker::WatchArrowsOn(QWidget* control) { control->installEventFilter(this); }

std::string TKeyboardMarker::Name() const {
    if (Describe) return Describe(position_.x(), position_.y());
    return "Marker at column " + std::to_string(position_.x()) + ", row " + std::to_string(position_.y());
}

void TKeyboardMarker::SetAccessibleDescription(const std::string& description) {
    setAccessibleDescription(QString::fromStdString(description));
}

void TKeyboardMarker::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<QPoint> step = ArrowStep(*event)) return MoveBy(step->x(), step->y());
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // A held key adds one entry, as a held mouse button does.
        if (!event->isAutoRepeat()) Press();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A square around the marker's centre: two pixels wide while it has the focus, one
// otherwise.
void TKeyboardMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hasFocus()) return DrawFocusFrame(painter, rect());
    painter.setPen(QColor::fromRgb(kFocusFrameColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TKeyboardMarker::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TKeyboardMarker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool TKeyboardMarker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (const std::optional<QPoint> step = ArrowStep(*static_cast<QKeyEvent*>(event))) {
            MoveBy(step->x(), step->y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

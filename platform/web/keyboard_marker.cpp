// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/keyboard_marker.h"

#include <algorithm>

#include "platform/web/form.h"
#include "platform/web/page_calls.h"

// Holds the marker's position in client pixels and mirrors it to the page element. MoveBy is the
// one place that changes the position, and Press passes it to the form as a left click.
TKeyboardMarker::TKeyboardMarker(TForm* form)
    : TControlBase(form, static_cast<int>(page::TControlKind::Marker), "", 0, 0, 0, 0) {}

void TKeyboardMarker::Reset() {
    placed_ = false;
    page::HideElement(Id());
}

void TKeyboardMarker::MoveBy(int dx, int dy) {
    TForm& form = *Form();
    const int width = form.ClientWidth();
    const int height = form.ClientHeight();
    const int x = placed_ ? x_ + dx : width / 2;
    const int y = placed_ ? y_ + dy : height / 2;
    // std::clamp needs its lower bound no greater than its upper, so the inner max gives 0 for an
    // empty client area. At width 200, x 205 becomes 199.
    x_ = std::clamp(x, 0, std::max(width - 1, 0));
    y_ = std::clamp(y, 0, std::max(height - 1, 0));
    placed_ = true;
    page::SetAttribute(Id(), "aria-label", Name());
    page::PlaceMarker(Id(), x_, y_, kHalfSide);
}

void TKeyboardMarker::Press() {
    // Before a placement, x_ and y_ hold 0 or what Reset left, so a zero move centres them first.
    if (!placed_) MoveBy(0, 0);
    Form()->MouseDown(TMouseButton::mbLeft, 0, x_, y_);
    // What the press changed is part of the marker's name (the entry just added).
    page::SetAttribute(Id(), "aria-label", Name());
}

void TKeyboardMarker::WatchArrowsOn(TControlBase* control) { page::WatchArrows(control->Id(), Id()); }

void TKeyboardMarker::SetAccessibleDescription(const std::string& text) {
    page::SetAttribute(Id(), "aria-description", text);
}

std::string TKeyboardMarker::Name() const {
    std::string name;
    if (Describe) CallHandler([&] { name = Describe(x_, y_); });
    // Reached with empty text when Describe is unset or returns nothing.
    if (!name.empty()) return name;
    return "Marker at column " + std::to_string(x_) + ", row " + std::to_string(y_);
}

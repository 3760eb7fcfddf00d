// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every control of the forms offers the program besides its own members:
// enabling and giving it the focus. Widget is the Qt widget the control is.
#include <QWidget>

template <class Widget>
class TControl : public Widget {
public:
    using Widget::Widget;

    void SetEnabled(bool enabled) { this->setEnabled(enabled); }
    bool Enabled() const { return this->isEnabled(); }
    // Gives the control the focus as a window's activation does.
    void SetFocus() { this->setFocus(Qt::ActiveWindowFocusReason); }
};

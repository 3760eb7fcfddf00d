// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/qt_keys.h"

namespace {

// Virtual key codes of F1..F24.
constexpr int kVkF24 = 0x87;

Qt::Key QtKeyOf(int virtualKey) {
    // Only capitals match as letters.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return Qt::Key(virtualKey);  // Qt's codes of letters and digits are their characters
    // Both key ranges are consecutive, so the offset carries over: VK_F1 + 4 becomes Qt::Key_F1 +
    // 4, which is F5.
    if (virtualKey >= VK_F1 && virtualKey <= kVkF24) return Qt::Key(Qt::Key_F1 + (virtualKey - VK_F1));
    switch (virtualKey) {
        case VK_BACK: return Qt::Key_Backspace;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_SPACE: return Qt::Key_Space;
        default: return Qt::Key_unknown;
    }
}

}  // namespace

// Modifiers other than these three, such as Meta, are dropped.
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}

QKeySequence ToKeySequence(const TShortCut& shortcut) {
    const Qt::Key key = QtKeyOf(shortcut.Key);
    // Returning before the modifiers are read keeps an unmapped key from producing a sequence made
    // of modifiers alone.
    if (key == Qt::Key_unknown) return {};
    Qt::KeyboardModifiers modifiers;
    if (shortcut.Shift & ssShift) modifiers |= Qt::ShiftModifier;
    if (shortcut.Shift & ssAlt) modifiers |= Qt::AltModifier;
    if (shortcut.Shift & ssCtrl) modifiers |= Qt::ControlModifier;
    // Ctrl with 'S' gives the single combination Ctrl+S, not a sequence of several strokes.
    return QKeySequence(QKeyCombination(modifiers, key));
}

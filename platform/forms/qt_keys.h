// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's modifiers and key sequences in the program's own terms and back.
#include <QKeySequence>
#include <QtCore/qnamespace.h>

#include "platform/forms/events.h"

// The Shift, Alt and Ctrl bits of Qt's modifiers.
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers);

// The key sequence of a shortcut: Key is a virtual key code (F1..F24, Backspace, Esc,
// Space) or a capital letter or digit. An unknown key gives an empty sequence.
QKeySequence ToKeySequence(const TShortCut& shortcut);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows tell screen readers as they change: name changes, and numbers in
// the form a reader is to read them.
#include <string>

class QObject;

// Tells screen readers that the object's name (a window's caption, the marker's
// position) has changed.
void NotifyNameChanged(QObject* object);

// A number as a screen reader is to read it: six significant digits.
std::string ReadableNumber(double value);

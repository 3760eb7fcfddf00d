// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows tell screen readers as they change: name changes, and numbers in
// the form a reader is to read them.
#include "platform/forms/readable_number.h"

class QObject;

// Tells screen readers that the object's name (a window's caption, the marker's
// position) has changed.
void NotifyNameChanged(QObject* object);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/announce.h"

#include <QAccessible>

// Builds the event on the stack and hands it to Qt's accessibility layer synchronously.
void NotifyNameChanged(QObject* object) {
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

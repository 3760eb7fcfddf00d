// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/announce.h"

#include <QAccessible>
#include <cstdio>

void NotifyNameChanged(QObject* object) {
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

std::string ReadableNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

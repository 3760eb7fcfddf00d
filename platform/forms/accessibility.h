// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers see of the toolkit's windows, without a pixel of difference: the
// command panels as push buttons with a Press action, the program's boxes as alerts
// whose description is their text, forms as windows with the description they give,
// and the keyboard marker as a push button named by its position.
#include <string>

class QObject;

// Installs the interfaces above; later calls do nothing. The toolkit's widgets call it
// when they are made, before a screen reader can ask for them.
void InstallAccessibility();

// Tells screen readers that the object's name (a window's caption, the marker's
// position) has changed.
void NotifyNameChanged(QObject* object);

// A number as a screen reader is to read it: six significant digits.
std::string ReadableNumber(double value);

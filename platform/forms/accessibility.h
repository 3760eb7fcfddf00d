// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers see of the toolkit's windows, without a pixel of difference: the
// command panels as push buttons with a Press action, the program's boxes as alerts
// whose description is their text, forms as windows with the description they give,
// and the keyboard marker as a push button named by its position.
#include "platform/forms/announce.h"

// Installs the interfaces above; later calls do nothing. Called once at start-up, after
// the QApplication exists and before the first window is made (main, and the fixtures
// of the tests that read what screen readers see).
void InstallAccessibility();

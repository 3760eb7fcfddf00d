// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the desktop knows the program: its application ID (the base name of its
// desktop entry, metainfo and icon) and its window icon. RunApplication sets them.
#include <QIcon>
#include <QString>

// The reverse-DNS application ID, e.g. "org.example.FreeParticle".
QString ApplicationId();

// The program's icon in every size compiled into the executable (PNG renderings of
// its SVG, so no image plugin is needed to load them).
QIcon ApplicationIcon();

// Gives every window the program's icon and tells the window system which desktop
// entry the windows belong to. Call once, after the QApplication exists and before
// the first window is shown.
void SetApplicationIdentity();

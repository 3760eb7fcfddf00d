// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts and colours of the forms. The layout's sizes were measured in given faces;
// where a face is missing, a metric-compatible one keeps the texts inside their controls.
#include <QColor>
#include <QFont>

#include "platform/forms/font_role.h"
#include "platform/raster/raster.h"

QColor ToQColor(raster::TColor color);
raster::TColor ToTColor(const QColor& color);
// The system button face colour.
QColor ButtonFaceColor();

// The window font: "MS Sans Serif" 11 px where present, else a narrow sans-serif face
// (Liberation Sans Narrow or a face metric-compatible with it).
QFont DefaultFormFont();
// The command panels' font: bold "Times New Roman" 16 px, else the system's serif face.
QFont PanelFont();
// The font of the role: PanelFont() for Panel, DefaultFormFont() for Form.
QFont FontOf(TFontRole role);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace {

// The first installed family of the list, else the system's face of that style.
QFont FirstInstalled(const QStringList& families, QFont::StyleHint style, int pixelSize) {
    const QStringList installed = QFontDatabase::families();
    QFont font(style == QFont::Serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
    for (const QString& family : families) {
        if (installed.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setStyleHint(style);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QColor ToQColor(raster::TColor color) {
    return QColor(raster::Red(color), raster::GreenOf(color), raster::BlueOf(color));
}

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

// Where the classic faces are missing, metric-compatible or narrow faces keep the
// texts inside the controls' fixed sizes.
QFont DefaultFormFont() {
    return FirstInstalled({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                           QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans")},
                          QFont::SansSerif, 11);
}

QFont PanelFont() {
    QFont font = FirstInstalled({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, QFont::Serif, 16);
    font.setBold(true);
    return font;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <optional>

#include "platform/forms/font_aliases.h"

namespace {

// The family where it is installed, else the first installed face that fontconfig
// names as metric-compatible with it.
// (A family that several foundries ship is installed, though families() lists it
// only with the foundry's name added: hasFamily knows both forms.)
std::optional<QString> InstalledOrMetricAlias(const QString& family) {
    if (QFontDatabase::hasFamily(family)) return family;
    for (const std::string& alias : MetricAliases(family.toStdString())) {
        const QString name = QString::fromStdString(alias);
        if (QFontDatabase::hasFamily(name)) return name;
    }
    return std::nullopt;
}

// For the first family of the list that is installed or has an installed metric alias,
// that face; else the system's face of that style.
QFont FirstInstalled(const QStringList& families, QFont::StyleHint style, int pixelSize) {
    QFont font(style == QFont::Serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
    for (const QString& family : families) {
        if (const std::optional<QString> face = InstalledOrMetricAlias(family)) {
            font = QFont(*face);
            break;
        }
    }
    font.setStyleHint(style);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QColor ToQColor(raster::TColor color) {
    return QColor(raster::RedOf(color), raster::GreenOf(color), raster::BlueOf(color));
}

raster::TColor ToTColor(const QColor& color) {
    return (raster::TColor(color.red()) << 16) | (raster::TColor(color.green()) << 8) | raster::TColor(color.blue());
}

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

// Where the classic faces are missing, metric-compatible or narrow faces keep the
// texts inside the controls' fixed sizes. Liberation Sans, last, is wide: texts fit
// only in a narrow face.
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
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

// The first family of the list that is installed or has an installed metric alias.
std::optional<QString> FirstInstalled(const QStringList& families) {
    for (const QString& family : families)
        if (const std::optional<QString> face = InstalledOrMetricAlias(family)) return face;
    return std::nullopt;
}

// The first face narrower than normal that fontconfig offers for sans-serif, at its
// width (Qt picks the face of the family by its stretch).
std::optional<QFont> FirstCondensedSans() {
    for (const CondensedFace& face : CondensedSansFaces()) {
        const QString family = QString::fromStdString(face.family);
        if (!QFontDatabase::hasFamily(family)) continue;
        QFont font(family);
        font.setStretch(face.width);
        return font;
    }
    return std::nullopt;
}

// A condensed face is still wider than the narrow face the layout was measured in (the
// edits' digits above all: Planck's "100" fills its edit in Liberation Sans Narrow).
// It is narrowed further, as Qt does by scaling the glyphs, until its digits are no
// wider than the narrow face's, 933/2048 em each.
QFont NarrowedToLayoutDigits(QFont font) {
    constexpr double kLayoutDigitEm = 933.0 / 2048.0;
    const QString digits = QStringLiteral("0123456789");
    const double target = digits.size() * kLayoutDigitEm * font.pixelSize();
    constexpr int kNarrowestStretch = 50;
    const int start = font.stretch() > 0 ? font.stretch() : 100;
    for (int stretch = start; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetricsF(font).horizontalAdvance(digits) <= target) break;
    }
    return font;
}

QFont Sized(QFont font, QFont::StyleHint style, int pixelSize) {
    font.setStyleHint(style);
    font.setPixelSize(pixelSize);
    return font;
}

QFont Generic(QFont::StyleHint style) {
    return QFont(style == QFont::Serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
}

}  // namespace

QColor ToQColor(raster::TColor color) {
    return QColor(raster::RedOf(color), raster::GreenOf(color), raster::BlueOf(color));
}

raster::TColor ToTColor(const QColor& color) {
    return (raster::TColor(color.red()) << 16) | (raster::TColor(color.green()) << 8) | raster::TColor(color.blue());
}

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

// Where the classic faces are missing, metric-compatible narrow faces keep the texts
// inside the controls' fixed sizes; without them a condensed face comes closest
// (DejaVu Sans Condensed, for one). Liberation Sans, last, is wide: texts fit only in a
// narrow face.
QFont DefaultFormFont() {
    constexpr int kPixelSize = 11;
    if (const std::optional<QString> narrow =
            FirstInstalled({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                            QStringLiteral("Arial Narrow")}))
        return Sized(QFont(*narrow), QFont::SansSerif, kPixelSize);
    if (const std::optional<QFont> condensed = FirstCondensedSans())
        return NarrowedToLayoutDigits(Sized(*condensed, QFont::SansSerif, kPixelSize));
    const std::optional<QString> wide = FirstInstalled({QStringLiteral("Liberation Sans")});
    return Sized(wide ? QFont(*wide) : Generic(QFont::SansSerif), QFont::SansSerif, kPixelSize);
}

QFont PanelFont() {
    const std::optional<QString> face =
        FirstInstalled({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    QFont font = Sized(face ? QFont(*face) : Generic(QFont::Serif), QFont::Serif, 16);
    font.setBold(true);
    return font;
}

QFont FontOf(TFontRole role) { return role == TFontRole::Panel ? PanelFont() : DefaultFormFont(); }

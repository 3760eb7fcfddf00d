// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/app_identity.h"

#include <QDir>
#include <QGuiApplication>

// The icon resource holds one folder per size, "<n>x<n>/apps/<id>.png", as the hicolor
// theme does; shell/CMakeLists.txt compiles it into the program and gives the ID.
static const QString kIconRoot = QStringLiteral(":/icons/hicolor");

QString ApplicationId() { return QStringLiteral(FP_APP_ID); }

QIcon ApplicationIcon() {
    QIcon icon;
    const QStringList sizes = QDir(kIconRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& size : sizes)
        icon.addFile(kIconRoot + QLatin1Char('/') + size + QStringLiteral("/apps/") + ApplicationId() +
                     QStringLiteral(".png"));
    return icon;
}

void SetApplicationIdentity() {
    QGuiApplication::setDesktopFileName(ApplicationId());
    QGuiApplication::setWindowIcon(ApplicationIcon());
}

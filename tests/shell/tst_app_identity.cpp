// SPDX-License-Identifier: GPL-3.0-or-later
// The program's identity on the desktop: the application ID that names its desktop
// entry, and the window icon compiled into it in every rendered size.
#include <QtTest>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include "platform/forms/app_identity.h"

class TestAppIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetApplicationIdentity(); }

    // The ID is reverse-DNS and is what the window system is told.
    void desktopFileNameIsTheApplicationId() {
        QCOMPARE(ApplicationId(), QStringLiteral("org.example.FreeParticle"));
        QCOMPARE(QGuiApplication::desktopFileName(), ApplicationId());
    }

    void iconHasEverySize_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
    }

    // Each size loads from the resource without any image plugin beyond PNG and is
    // drawn, not blank: it shows the red density curve.
    void iconHasEverySize() {
        QFETCH(int, size);
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        int red = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255 && c.red() > 180 && c.green() < 110 && c.blue() < 110) ++red;
            }
        QVERIFY2(red > 0, qPrintable(QStringLiteral("no red pixel in the %1x%1 icon").arg(size)));
    }
};

QTEST_MAIN(TestAppIdentity)
#include "tst_app_identity.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The faces that stand in for a missing family: the metric aliases fontconfig lists
// between the family itself and the generic fallbacks of its style.
#include <QtTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/font_aliases.h"

using Families = std::vector<std::string>;
Q_DECLARE_METATYPE(Families)

class TestFontAliases : public QObject {
    Q_OBJECT

private slots:
    void aliasesEndAtTheGenericFallbacks_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<Families>("substituted");
        QTest::addColumn<Families>("aliases");
        // As Debian's fontconfig lists them; the generic lists begin with the DejaVu LGC faces.
        QTest::addRow("narrow sans: each alias once, without the family")
            << "Liberation Sans Narrow"
            << Families{"Liberation Sans Narrow",
                        "Arial Narrow",
                        "Liberation Sans Narrow",
                        "Helvetica Narrow",
                        "Nimbus Sans Narrow",
                        "TeX Gyre Heros Cn",
                        "Nimbus Sans Narrow",
                        "DejaVu LGC Sans",
                        "Noto Sans",
                        "DejaVu Sans",
                        "Arial",
                        "Nimbus Sans"}
            << Families{"Arial Narrow", "Helvetica Narrow", "Nimbus Sans Narrow", "TeX Gyre Heros Cn"};
        QTest::addRow("serif: stops at the serif fallbacks")
            << "Times New Roman" << Families{"Times New Roman",  "Tinos",      "Liberation Serif", "Thorndale",
                                             "DejaVu LGC Serif", "Noto Serif", "Times New Roman"}
            << Families{"Tinos", "Liberation Serif", "Thorndale"};
        QTest::addRow("no alias: the fallbacks follow at once")
            << "MS Sans Serif" << Families{"MS Sans Serif", "DejaVu LGC Sans", "Noto Sans", "Arial Narrow"}
            << Families{};
        QTest::addRow("nothing listed") << "Liberation Sans Narrow" << Families{} << Families{};
        QTest::addRow("no generic list: everything after the family")
            << "Arial Narrow" << Families{"Arial Narrow", "Liberation Sans Narrow"}
            << Families{"Liberation Sans Narrow"};
    }
    void aliasesEndAtTheGenericFallbacks() {
        QFETCH(QString, family);
        QFETCH(Families, substituted);
        QFETCH(Families, aliases);
        const Families heads{"DejaVu LGC Sans", "DejaVu LGC Serif", "DejaVu LGC Sans Mono"};
        QCOMPARE(AliasesBeforeGenericFallbacks(family.toStdString(), substituted, heads), aliases);
    }

    // The machine's own fontconfig: Debian's configuration makes Arial Narrow stand in
    // for Liberation Sans Narrow, and Nimbus Sans Narrow where fonts-urw-base35's rules
    // are installed (FP_NIMBUS_SANS_NARROW_INSTALLED), and no generic fallback.
    void fontconfigNamesTheNarrowAliases() {
        const Families aliases = MetricAliases("Liberation Sans Narrow");
        Families expected{"Arial Narrow"};
        if (qEnvironmentVariableIsSet("FP_NIMBUS_SANS_NARROW_INSTALLED"))
            expected.push_back("Nimbus Sans Narrow");
        for (const std::string& alias : expected)
            QVERIFY2(std::find(aliases.begin(), aliases.end(), alias) != aliases.end(), alias.c_str());
        for (const std::string generic : {"DejaVu Sans", "Liberation Sans", "Noto Sans"})
            QVERIFY2(std::find(aliases.begin(), aliases.end(), generic) == aliases.end(), generic.c_str());
    }
};

QTEST_APPLESS_MAIN(TestFontAliases)
#include "tst_font_aliases.moc"

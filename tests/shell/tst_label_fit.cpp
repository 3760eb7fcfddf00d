// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the three windows fits its control in the face the program resolved:
// a check box's caption within the box's text area, a button's within its face, a
// label's within the label, and no label over another control. The layout's sizes were
// measured in Liberation Sans Narrow; a wider face cuts captions ("Manual Definitior").
// Every edit shows its whole text, unscrolled. The suite runs three times: with the
// machine's fonts; with Liberation Sans Narrow hidden from fontconfig, where a
// metric-compatible face must stand in; and with only DejaVu, where the condensed
// face is taken before the wide one.
#include <QtTest>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionButton>

#include "platform/forms/fonts.h"
#include "shell/forms.h"
#include "tests/support/program_forms.h"

namespace {

struct Misfit {
    QString where;
    QString text;
    int textWidth;
    int room;
};

QString PathOf(const QWidget* widget) {
    QString path =
        widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    return widget->window()->windowTitle() + QStringLiteral(" / ") + path;
}

// The width the control gives its text.
int TextRoom(const QWidget* control) {
    if (auto* box = qobject_cast<const QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    return control->contentsRect().width();
}

QString TextOf(const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    return {};
}

std::vector<Misfit> TextsThatDoNotFit(const QWidget* form) {
    std::vector<Misfit> misfits;
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        const QString text = TextOf(control);
        if (text.isEmpty()) continue;
        const int width = control->fontMetrics().horizontalAdvance(text);
        const int room = TextRoom(control);
        if (width > room) misfits.push_back({PathOf(control), text, width, room});
    }
    return misfits;
}

// The width in which a line edit shows its text without scrolling it: its contents
// less its text margins and the 2 px Qt keeps on either side, less the pixel Qt adds
// after the text (QLineEdit scrolls when the rounded text width plus one exceeds it).
int UnscrolledTextRoom(const QLineEdit* edit) {
    const QMargins margins = edit->textMargins();
    constexpr int kLineEditMargin = 2;
    return edit->contentsRect().width() - margins.left() - margins.right() - 2 * kLineEditMargin - 1;
}

std::vector<Misfit> EditTextsThatDoNotFit(const QWidget* form) {
    std::vector<Misfit> misfits;
    for (const QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        const int width = qRound(QFontMetricsF(edit->font()).horizontalAdvance(edit->text()));
        const int room = UnscrolledTextRoom(edit);
        if (width > room) misfits.push_back({PathOf(edit), edit->text(), width, room});
    }
    return misfits;
}

// Labels placed on the form itself whose text runs into another control of the form.
QStringList LabelsOverControls(const QWidget* form) {
    QStringList overlaps;
    for (const QLabel* label : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!label->isVisibleTo(form->window())) continue;
        const QRect text(label->geometry().topLeft(),
                         QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
        for (const QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == label || !other->isVisibleTo(form->window())) continue;
            if (text.intersects(other->geometry()))
                overlaps << QStringLiteral("\"%1\" over %2").arg(label->text(), PathOf(other));
        }
    }
    return overlaps;
}

}  // namespace

class TestLabelFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ShowProgramForms()); }

    void formsToCheck_data() {
        QTest::addColumn<QWidget*>("form");
        QTest::addRow("control panel") << static_cast<QWidget*>(Form1);
        QTest::addRow("plot window") << static_cast<QWidget*>(Form2);
        QTest::addRow("k-distribution editor") << static_cast<QWidget*>(Form3);
    }

    void everyTextFitsItsControl_data() { formsToCheck_data(); }
    void everyTextFitsItsControl() {
        QFETCH(QWidget*, form);
        QStringList report;
        for (const Misfit& m : TextsThatDoNotFit(form))
            report << QStringLiteral("%1 \"%2\": %3 px in %4 px").arg(m.where, m.text).arg(m.textWidth).arg(m.room);
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("in %1: ").arg(QFontInfo(form->font()).family()) +
                                              report.join(QStringLiteral("; "))));
    }

    // As the panel opens, each edit's text is whole: "100", not ".00".
    void everyEditShowsItsWholeText() {
        QStringList report;
        for (const Misfit& m : EditTextsThatDoNotFit(Form1))
            report << QStringLiteral("%1 \"%2\": %3 px in %4 px").arg(m.where, m.text).arg(m.textWidth).arg(m.room);
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("in %1: ").arg(QFontInfo(Form1->font()).family()) +
                                              report.join(QStringLiteral("; "))));
    }

    void noLabelRunsIntoAnotherControl_data() { formsToCheck_data(); }
    void noLabelRunsIntoAnotherControl() {
        QFETCH(QWidget*, form);
        const QStringList overlaps = LabelsOverControls(form);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("; "))));
    }

    // Where the layout's narrow face is hidden (the suite's second run), another narrow
    // face stands in for it rather than the wide Liberation Sans; where no narrow face
    // is installed (the third run), a condensed one, narrowed.
    void theFaceIsNarrow() {
        const QFont font = DefaultFormFont();
        const QString resolved = QFontInfo(font).family();
        const QString expected = qEnvironmentVariable("FP_EXPECTED_FORM_FACE");
        // Qt adds the foundry's name where several foundries ship the family.
        if (!expected.isEmpty()) QVERIFY2(resolved.startsWith(expected), qPrintable(resolved));
        const bool narrowFamily = resolved.contains(QStringLiteral("Narrow"));
        const bool narrowed = font.stretch() > 0 && font.stretch() < QFont::Unstretched;
        QVERIFY2(narrowFamily || narrowed,
                 qPrintable(QStringLiteral("%1 at stretch %2").arg(resolved).arg(font.stretch())));
    }
};

QTEST_MAIN(TestLabelFit)
#include "tst_label_fit.moc"

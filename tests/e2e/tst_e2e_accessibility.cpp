// SPDX-License-Identifier: GPL-3.0-or-later
// End to end, on a real X server with the desktop's accessibility bus: the program as
// a screen reader reads it over AT-SPI. Every control has a name and a role, Start and
// Quit are push buttons whose Press works, the message box is an alert that carries
// its text, and the plot window's caption changes are heard.
#include <QtTest>
#include <QJsonArray>
#include <functional>

#include "tests/e2e/atspi_session.h"
#include "tests/e2e/free_particle_ui.h"
#include "tests/e2e/x_session.h"

using namespace e2e;

namespace {

// Every object of the tree, depth first.
void ForEachNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit) {
    visit(node);
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        ForEachNode(child.toObject(), visit);
}

// An object's role, the value of an AT-SPI role constant; -1 when it has none.
int RoleOf(const QJsonObject& node) { return node.value(QStringLiteral("role")).toInt(-1); }

// The first object with that role and name; empty when there is none.
QJsonObject FindNode(const QJsonObject& tree, int role, const QString& name) {
    QJsonObject found;
    ForEachNode(tree, [&](const QJsonObject& node) {
        if (found.isEmpty() && RoleOf(node) == role && node.value(QStringLiteral("name")).toString() == name)
            found = node;
    });
    return found;
}

// The AT-SPI role constants the tests compare with, by their pyatspi names: role names
// differ between releases of AT-SPI, the constants do not.
const QStringList kRoleConstants{QStringLiteral("ROLE_TEXT"),        QStringLiteral("ROLE_CHECK_BOX"),
                                 QStringLiteral("ROLE_PUSH_BUTTON"), QStringLiteral("ROLE_FRAME"),
                                 QStringLiteral("ROLE_ALERT"),       QStringLiteral("ROLE_UNKNOWN"),
                                 QStringLiteral("ROLE_INVALID")};

QStringList Strings(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& v : value.toArray()) strings << v.toString();
    return strings;
}

}  // namespace

class TestE2eAccessibility : public QObject {
    Q_OBJECT

    XSession x_;
    AtSpiSession atspi_{x_};
    FreeParticleUi ui_{x_};
    QMap<QString, int> roles_;

    // The value of a role constant read in initTestCase.
    int Role(const char* constant) const { return roles_.value(QString::fromLatin1(constant), -1); }

    // The program's tree, read until the control panel is in it (the program registers
    // with the bus while it starts).
    QJsonObject ReadTree() {
        QJsonObject tree;
        QString why;
        const bool read = WaitUntil(
            [&] {
                tree = atspi_.Tree(x_.ProgramId(), &why);
                return !FindNode(tree, Role("ROLE_FRAME"), kPanelCaption).isEmpty();
            },
            15000, 500);
        if (!read) qWarning("AT-SPI tree not read: %s", qPrintable(why));
        return read ? tree : QJsonObject();
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(x_.Start(&error), qPrintable(error));
        QVERIFY2(atspi_.Start(&error), qPrintable(error));
        roles_ = atspi_.Roles(kRoleConstants, &error);
        QVERIFY2(roles_.size() == kRoleConstants.size(), qPrintable(error));
    }
    void init() { QVERIFY2(ui_.Launch(QString::fromLatin1(QTest::currentTestFunction())), qPrintable(ui_.Why())); }
    void cleanup() { x_.StopProgram(); }

    // Each control of the control panel is there with its role and name; Start and
    // Quit offer Press; nothing of the panel lacks a name or a role.
    void everyControlHasANameAndARole() {
        const QJsonObject tree = ReadTree();
        QVERIFY(!tree.isEmpty());
        QFile dump(ArtifactPath(QStringLiteral("atspi_tree.json")));
        if (dump.open(QIODevice::WriteOnly)) dump.write(QJsonDocument(tree).toJson());

        const QJsonObject panel = FindNode(tree, Role("ROLE_FRAME"), kPanelCaption);
        const struct {
            const char* role;
            const char* name;
        } expected[] = {{"ROLE_TEXT", "Mass"},
                        {"ROLE_TEXT", "Initial Velocity"},
                        {"ROLE_TEXT", "Initial Velocity Dispersion"},
                        {"ROLE_TEXT", "Time Step"},
                        {"ROLE_TEXT", "Number of Time Steps to Simulate (0 for Infinite)"},
                        {"ROLE_TEXT", "Delay"},
                        {"ROLE_TEXT", "Planck's"},
                        {"ROLE_TEXT", "X-Zoom"},
                        {"ROLE_TEXT", "Number of Plane Waves"},
                        {"ROLE_CHECK_BOX", "P"},
                        {"ROLE_CHECK_BOX", "Im fi"},
                        {"ROLE_CHECK_BOX", "Re fi"},
                        {"ROLE_CHECK_BOX", "Discrete Representation"},
                        {"ROLE_CHECK_BOX", "Manual Definition"},
                        {"ROLE_CHECK_BOX", "Right Wall"},
                        {"ROLE_CHECK_BOX", "Left Wall"},
                        {"ROLE_PUSH_BUTTON", "Define"},
                        {"ROLE_PUSH_BUTTON", "Have a Look"},
                        {"ROLE_PUSH_BUTTON", "Start"},
                        {"ROLE_PUSH_BUTTON", "Quit"}};
        for (const auto& control : expected)
            QVERIFY2(!FindNode(panel, Role(control.role), QString::fromLatin1(control.name)).isEmpty(),
                     qPrintable(QStringLiteral("no %1 named \"%2\"").arg(control.role, control.name)));
        for (const char* name : {"Start", "Quit"}) {
            const QJsonObject button = FindNode(panel, Role("ROLE_PUSH_BUTTON"), QString::fromLatin1(name));
            QVERIFY2(Strings(button.value(QStringLiteral("actions"))).contains(QStringLiteral("Press")), name);
        }
        int nodes = 0;
        ForEachNode(panel, [&](const QJsonObject& node) {
            ++nodes;
            const int role = RoleOf(node);
            const QString name = node.value(QStringLiteral("name")).toString();
            const QString roleName = node.value(QStringLiteral("role_name")).toString();
            QVERIFY2(role >= 0 && role != Role("ROLE_INVALID") && role != Role("ROLE_UNKNOWN") && !name.isEmpty(),
                     qPrintable(QStringLiteral("an object without name or role: \"%1\" \"%2\"").arg(roleName, name)));
        });
        QVERIFY(nodes > 30);
        // The plot window and the editor say what they show.
        ForEachNode(tree, [&](const QJsonObject& node) {
            if (RoleOf(node) != Role("ROLE_FRAME")) return;
            const QString name = node.value(QStringLiteral("name")).toString();
            const QString description = node.value(QStringLiteral("description")).toString();
            if (name == kRunningCaption)
                QVERIFY2(description.startsWith("The wave function along x"), qPrintable(description));
            if (name == QStringLiteral("Define k-distribution "))
                QVERIFY2(description.startsWith("Wave number k across"), qPrintable(description));
        });
    }

    // Press on Start, with a mass of 0: the reader's call returns while the box opens,
    // and the box is an alert whose description is its text.
    void pressStartAndReadTheAlert() {
        QVERIFY2(ui_.SetText(panel::Edit1, QStringLiteral("0")), qPrintable(ui_.Why()));
        QVERIFY(!ReadTree().isEmpty());
        const CommandResult press = atspi_.Probe({QStringLiteral("press"), QString::number(x_.ProgramId()),
                                                  QStringLiteral("ROLE_PUSH_BUTTON"), QStringLiteral("Start")});
        QVERIFY2(press.finished && press.exitCode == 0, qPrintable(press.out));
        const QString box = ui_.WaitForBox(kApplicationTitle);
        QVERIFY2(!box.isEmpty(), qPrintable(ui_.Why()));
        SaveArtifact(x_.Capture(), QStringLiteral("atspi_alert.png"));
        const QJsonObject alert = FindNode(ReadTree(), Role("ROLE_ALERT"), kApplicationTitle);
        QVERIFY2(!alert.isEmpty(), "the box is not an alert");
        QCOMPARE(alert.value(QStringLiteral("description")).toString(), QStringLiteral("m*Delta v = 0!"));
        QVERIFY2(ui_.AnswerBox(box, QStringLiteral("Return")), qPrintable(ui_.Why()));
    }

    // The caption changes of a run are heard as name changes of the plot window.
    void captionChangesAreHeard() {
        QVERIFY2(ui_.SetText(panel::Edit5, QStringLiteral("2")), qPrintable(ui_.Why()));
        QVERIFY(!ReadTree().isEmpty());
        QVERIFY2(atspi_.Listen(x_.ProgramId(), 10, {QStringLiteral("object:property-change:accessible-name")}),
                 "the AT-SPI listener did not start");
        QVERIFY2(!ui_.RunToTheEnd().isEmpty(), qPrintable(ui_.Why()));
        const QList<QJsonObject> heard = atspi_.Heard(20000);
        QStringList captions;
        for (const QJsonObject& event : heard)
            if (RoleOf(event) == Role("ROLE_FRAME")) captions << event.value(QStringLiteral("name")).toString();
        const QStringList runCaptions{kRunningCaption, kAfterRunCaption};
        QVERIFY2(captions.size() >= 2, qPrintable(captions.join(QStringLiteral(" | "))));
        for (const QString& caption : captions)
            QVERIFY2(runCaptions.contains(caption), qPrintable(captions.join(QStringLiteral(" | "))));
    }

    // With the reader on from the start, the editor's marker, called by an arrow key, is
    // a push button named by where it stands, and its Press adds the plane wave a click
    // there adds.
    void editorMarkerIsAPushButton() {
        QVERIFY2(ui_.ClickControl(panel::CheckBox4), qPrintable(ui_.Why()));
        QVERIFY2(ui_.SetText(panel::Edit5, QStringLiteral("1")), qPrintable(ui_.Why()));
        QVERIFY2(!ui_.RunToTheEnd().isEmpty(), qPrintable(ui_.Why()));
        QVERIFY2(ui_.ClickControl(panel::Button2), qPrintable(ui_.Why()));
        const QString editor = x_.WaitForWindow(ExactName(kDefineCaption));
        QVERIFY2(!editor.isEmpty(), "\"Define\" opened no editor");
        QVERIFY2(x_.WaitForActive(editor), "the editor did not get the focus");
        QVERIFY(x_.Key(QStringLiteral("Right")));
        QJsonObject marker;
        const bool found = WaitUntil(
            [&] {
                ForEachNode(ReadTree(), [&](const QJsonObject& node) {
                    if (RoleOf(node) == Role("ROLE_PUSH_BUTTON") &&
                        node.value(QStringLiteral("name")).toString().startsWith(QStringLiteral("Marker at k = ")))
                        marker = node;
                });
                return !marker.isEmpty();
            },
            10000, 500);
        QVERIFY2(found, "no push button named by the marker's place");
        const QString name = marker.value(QStringLiteral("name")).toString();
        QVERIFY2(name.contains(QStringLiteral(", amplitude ")), qPrintable(name));
        QVERIFY2(Strings(marker.value(QStringLiteral("actions"))).contains(QStringLiteral("Press")), qPrintable(name));
        const CommandResult press = atspi_.Probe({QStringLiteral("press"), QString::number(x_.ProgramId()),
                                                  QStringLiteral("ROLE_PUSH_BUTTON"), name});
        QVERIFY2(press.finished && press.exitCode == 0, qPrintable(press.out));
        QVERIFY2(x_.WaitForWindowName(editor, QStringLiteral("1 points have been defined")),
                 qPrintable(x_.WindowName(editor)));
    }

    // Press on Quit ends the program, as a click does.
    void pressQuit() {
        QVERIFY(!ReadTree().isEmpty());
        const CommandResult press = atspi_.Probe({QStringLiteral("press"), QString::number(x_.ProgramId()),
                                                  QStringLiteral("ROLE_PUSH_BUTTON"), QStringLiteral("Quit")});
        QVERIFY2(press.finished && press.exitCode == 0, qPrintable(press.out));
        QVERIFY2(x_.WaitForProgramExit(5000), "the program was still running 5 s after Press on Quit");
        QCOMPARE(x_.ProgramExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of Qt's platform plugin from the environment: the user's QT_QPA_PLATFORM
// is kept, a reachable X server (Xwayland on a Wayland session) means xcb, a Wayland
// display without X means native Wayland; and the X probe and the start-up step that
// applies the choice to the process environment.
#include <QtTest>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/forms/platform_plugin.h"
#include "platform/forms/window_system.h"

namespace {

// A display name that no X server serves: the probe's connection fails.
constexpr const char* kUnreachableDisplay = ":65000";

// Sets name to value for the test process; a null QString unsets it.
void SetVariable(const char* name, const QString& value) {
    // Null and empty differ here: a null QString removes the variable, while an empty one sets it
    // to an empty value. The overwrite flag 1 makes setenv replace a value left by an earlier row.
    if (value.isNull())
        unsetenv(name);
    else
        setenv(name, value.toUtf8().constData(), 1);
}

}  // namespace

// Qt Test runs the private slots in order and calls each once per row of its _data partner. The
// first two tests hand the code a made-up environment and fake probes, so they need no display.
// The last two change the real environment of the process and never restore it, so each sets the
// display variables it relies on before it calls the code.
class TestPlatformPlugin : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the four variables the choice is made from, the answer the fake X probe would
    // give, and the two results to check. xReachable is filled in even where the probe must not
    // run, so a row cannot show by that column alone that X was asked.
    void choice_data() {
        QTest::addColumn<QString>("qtQpaPlatform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<bool>("xReachable");
        QTest::addColumn<QString>("expected");  // empty: leave Qt's own choice
        // In these rows the probe is expected exactly when QT_QPA_PLATFORM is empty and DISPLAY is
        // not.
        QTest::addColumn<bool>("probesX");

        // Wayland sessions
        QTest::addRow("wayland session with Xwayland") << ""
                                                       << ":0"
                                                       << "wayland-0"
                                                       << "wayland" << true << "xcb" << true;
        QTest::addRow("wayland display with Xwayland, no session type") << ""
                                                                        << ":1"
                                                                        << "wayland-1"
                                                                        << "" << true << "xcb" << true;
        // DISPLAY being set is not enough for xcb. The probe runs, answers no, and the choice
        // falls back to the Wayland display.
        QTest::addRow("wayland session, DISPLAY unreachable") << ""
                                                              << ":0"
                                                              << "wayland-0"
                                                              << "wayland" << false << "wayland" << true;
        QTest::addRow("wayland session without DISPLAY") << ""
                                                         << ""
                                                         << "wayland-0"
                                                         << "wayland" << false << "wayland" << false;
        // The session type is not needed: a Wayland display alone is enough for the native plugin.
        QTest::addRow("wayland display without DISPLAY or session type") << ""
                                                                         << ""
                                                                         << "wayland-0"
                                                                         << "" << false << "wayland" << false;
        // X11 sessions
        QTest::addRow("x11 session") << ""
                                     << ":0"
                                     << ""
                                     << "x11" << true << "xcb" << true;
        QTest::addRow("x11 display without session type") << ""
                                                          << ":0"
                                                          << ""
                                                          << "" << true << "xcb" << true;
        // Without a Wayland display there is nothing to fall back to after the failed probe, so no
        // plugin is chosen and the decision stays with Qt.
        QTest::addRow("x11 session, DISPLAY unreachable") << ""
                                                          << ":0"
                                                          << ""
                                                          << "x11" << false << "" << true;
        // Neither
        QTest::addRow("no display at all") << ""
                                           << ""
                                           << ""
                                           << "" << false << "" << false;
        QTest::addRow("tty session") << ""
                                     << ""
                                     << ""
                                     << "tty" << false << "" << false;
        // The user's choice is kept, and then X is not even probed.
        QTest::addRow("offscreen kept") << "offscreen"
                                        << ":0"
                                        << "wayland-0"
                                        << "wayland" << true << "" << false;
        // The same environment as the first row apart from QT_QPA_PLATFORM, so the user's value
        // alone turns the result from xcb into no choice.
        QTest::addRow("wayland kept despite Xwayland") << "wayland"
                                                       << ":0"
                                                       << "wayland-0"
                                                       << "wayland" << true << "" << false;
        QTest::addRow("xcb kept") << "xcb"
                                  << ":0"
                                  << ""
                                  << "x11" << true << "" << false;
        // A semicolon list is kept like a single name; it is neither split nor reduced to one
        // plugin here.
        QTest::addRow("fallback list kept") << "wayland;xcb"
                                            << ""
                                            << "wayland-0"
                                            << "wayland" << false << "" << false;
    }

    void choice() {
        QFETCH(QString, qtQpaPlatform);
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, sessionType);
        QFETCH(bool, xReachable);
        QFETCH(QString, expected);
        QFETCH(bool, probesX);

        const std::map<std::string, QString> values{{"QT_QPA_PLATFORM", qtQpaPlatform},
                                                    {"DISPLAY", display},
                                                    {"WAYLAND_DISPLAY", waylandDisplay},
                                                    {"XDG_SESSION_TYPE", sessionType}};
        // A name missing from the map reads as an empty string, so the code under test sees unset
        // and empty variables alike through this lookup.
        const auto env = [&](const char* name) {
            const auto it = values.find(name);
            return it == values.end() ? std::string() : it->second.toStdString();
        };
        // Counts the probe calls. The lambda captures by reference, so the count is up to date
        // once ChoosePlatformPlugin returns.
        int probes = 0;
        const std::optional<std::string> plugin = ChoosePlatformPlugin(env, [&] {
            ++probes;
            return xReachable;
        });

        // Presence is compared before the value: an optional holding an empty string would fail
        // here instead of passing as no choice.
        QCOMPARE(plugin.has_value(), !expected.isEmpty());
        if (plugin) QCOMPARE(QString::fromStdString(*plugin), expected);
        // The exact count also catches a second probe, not just a missing or needless one.
        QCOMPARE(probes, probesX ? 1 : 0);
    }

    // Where no plugin can start, one line names the cause and the variable to set.
    void startFailure_data() {
        QTest::addColumn<QString>("qtQpaPlatform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        // An int instead of a bool because the X probe has three answers, which startFailure turns
        // into an optional<bool>.
        QTest::addColumn<int>("xReachable");  // 1 yes, 0 no, -1 cannot tell
        QTest::addColumn<bool>("waylandReachable");
        QTest::addColumn<QString>("expected");  // empty: a plugin can start

        // The advice shared by the rows where both window systems were open to use and neither
        // could start. Rows that name a single plugin advise only on that plugin's variable.
        const QString both = "set DISPLAY to a running X server or WAYLAND_DISPLAY to a running Wayland compositor";
        QTest::addRow("nothing set") << ""
                                     << ""
                                     << "" << 0 << false
                                     << "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set; " + both;
        QTest::addRow("no X server at DISPLAY")
            << ""
            << ":5"
            << "" << 0 << false << "cannot open a window: no X server answers at DISPLAY=:5; " + both;
        QTest::addRow("X server reachable") << ""
                                            << ":0"
                                            << "" << 1 << false << "";
        // A reachable compositor does not help once xcb is named: the row sets waylandReachable to
        // true and still expects a failure that speaks of DISPLAY only.
        QTest::addRow("xcb chosen, no server") << "xcb"
                                               << ":5"
                                               << "" << 0 << true
                                               << "cannot open a window: no X server answers at DISPLAY=:5; "
                                                  "set DISPLAY to a running X server";
        QTest::addRow("xcb chosen, DISPLAY unset") << "xcb"
                                                   << ""
                                                   << "" << 0 << true
                                                   << "cannot open a window: DISPLAY is not set; "
                                                      "set DISPLAY to a running X server";
        // An unknown answer is not a failure. Only a definite no from the X probe yields a
        // message, so a machine where X cannot be checked may still try to start.
        QTest::addRow("X cannot be probed") << "xcb"
                                            << ":0"
                                            << "" << -1 << false << "";
        // With WAYLAND_DISPLAY empty the message names the default socket, wayland-0, and says
        // that the variable is not set. The reachable X server is of no use to a user who asked
        // for wayland alone.
        QTest::addRow("wayland, no compositor")
            << "wayland"
            << ""
            << "" << 1 << false
            << "cannot open a window: no Wayland compositor at wayland-0 "
               "(WAYLAND_DISPLAY is not set); set WAYLAND_DISPLAY to a running Wayland compositor";
        QTest::addRow("wayland, dead socket")
            << "wayland"
            << ":0"
            << "wayland-3" << 1 << false
            << "cannot open a window: no Wayland compositor answers at "
               "WAYLAND_DISPLAY=wayland-3; set WAYLAND_DISPLAY to a running Wayland compositor";
        // The -egl variant is judged by the Wayland probe as well: X answers no here, yet the live
        // compositor is enough.
        QTest::addRow("wayland-egl with a compositor") << "wayland-egl"
                                                       << ""
                                                       << "wayland-0" << 0 << true << "";
        // One entry that can start is enough for the whole list, so the dead Wayland side is not
        // reported.
        QTest::addRow("fallback list, the second starts") << "wayland;xcb"
                                                          << ":0"
                                                          << "" << 1 << false << "";
        // The part after the colon belongs to the plugin's arguments and must not hide that the
        // entry is wayland. When all entries fail, their causes are joined in list order, followed
        // by the advice for both variables.
        QTest::addRow("fallback list, neither starts")
            << "wayland:option;xcb"
            << ":5"
            << "wayland-0" << 0 << false
            << "cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY=wayland-0, and no X server "
               "answers at DISPLAY=:5; " +
                   both;
        // Both probes answer no, yet there is no failure, because this plugin opens no window on a
        // display server.
        QTest::addRow("offscreen needs no display") << "offscreen"
                                                    << ""
                                                    << "" << 0 << false << "";
        QTest::addRow("minimal needs no display") << "minimal"
                                                  << ""
                                                  << "" << 0 << false << "";
    }

    void startFailure() {
        QFETCH(QString, qtQpaPlatform);
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(int, xReachable);
        QFETCH(bool, waylandReachable);
        QFETCH(QString, expected);
        // XDG_SESSION_TYPE is left out, so a lookup of it would read as empty.
        const std::map<std::string, QString> values{
            {"QT_QPA_PLATFORM", qtQpaPlatform}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", waylandDisplay}};
        const auto env = [&](const char* name) {
            const auto it = values.find(name);
            return it == values.end() ? std::string() : it->second.toStdString();
        };
        // Maps the column to the probe's answer: -1 gives nullopt, 0 gives false and 1 gives true.
        // The optional<bool> is spelled out because nullopt and a plain bool have no common type
        // for the conditional.
        const DisplayProbes probes{[&] { return xReachable < 0 ? std::nullopt : std::optional<bool>(xReachable == 1); },
                                   [&] { return waylandReachable; }};
        const std::optional<std::string> failure = PlatformStartFailure(env, probes);
        // No failure and an empty message compare alike, which lets the empty rows stand for a
        // plugin that can start.
        QCOMPARE(QString::fromStdString(failure.value_or("")), expected);
    }

    void xDisplayReachable_data() {
        QTest::addColumn<QString>("display");
        // The null QString makes SetVariable remove DISPLAY, while the next row keeps it set but
        // empty. The two go through different paths in the environment and must both count as
        // unreachable.
        QTest::addRow("unset") << QString();
        QTest::addRow("empty") << QString("");
        QTest::addRow("no server") << QString(kUnreachableDisplay);
        QTest::addRow("not a display name") << QString("no-such-host-name.invalid");
    }

    // Reaching a live X server is checked end to end, under weston with Xwayland.
    void xDisplayReachable() {
        QFETCH(QString, display);
        // The probe takes no argument, so DISPLAY has to be in the process environment before the
        // call.
        SetVariable("DISPLAY", display);
        QVERIFY(!window_system::XDisplayReachable());
    }

    // The start-up step on the real environment, where no X server answers.
    void selectPlatformPlugin_data() {
        QTest::addColumn<QString>("qtQpaPlatform");  // null: unset
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("expected");  // null: stays unset

        QTest::addRow("wayland without X") << QString() << "wayland-0"
                                           << "wayland";
        // The plain literal becomes an empty but non-null QString, so the variable really exists
        // with an empty value, and the step has to overwrite it.
        QTest::addRow("empty value counts as unset") << ""
                                                     << "wayland-0"
                                                     << "wayland";
        QTest::addRow("offscreen kept") << "offscreen"
                                        << "wayland-0"
                                        << "offscreen";
        // Null in the last column asks for a variable that does not exist at all, which is
        // stricter than an empty one.
        QTest::addRow("no display: left unset") << QString() << QString() << QString();
    }

    void selectPlatformPlugin() {
        QFETCH(QString, qtQpaPlatform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, expected);
        // All three are set for each row because SelectPlatformPlugin writes to the same
        // environment: without this, the plugin chosen for one row would look like the user's
        // choice in the next.
        SetVariable("QT_QPA_PLATFORM", qtQpaPlatform);
        SetVariable("WAYLAND_DISPLAY", waylandDisplay);
        SetVariable("DISPLAY", kUnreachableDisplay);

        SelectPlatformPlugin();

        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        if (expected.isNull()) {
            QVERIFY2(chosen == nullptr, chosen);
        } else {
            // Checked before the pointer is read, so a variable left unset is reported as such and
            // not as a differing text.
            QVERIFY(chosen != nullptr);
            QCOMPARE(QString::fromUtf8(chosen), expected);
        }
    }
};

// Creates a QCoreApplication and no GUI application, so no platform plugin is loaded and the tests
// run without a display.
QTEST_GUILESS_MAIN(TestPlatformPlugin)
#include "tst_platform_plugin.moc"

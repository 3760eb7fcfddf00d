// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's accessibility stack for an XSession: a private session D-Bus, the
// AT-SPI bus started on it by at-spi-bus-launcher (which brings up the registry), and
// the environment that makes the program join it (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
// A screen reader's view is read with atspi_probe.py (pyatspi), run by the system's
// python3. Everything started here ends with the object.
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include "tests/e2e/x_session.h"

namespace e2e {

class AtSpiSession {
public:
    explicit AtSpiSession(XSession& x) : x_(x) {
        for (QProcess* process : {&bus_, &launcher_}) TieToTest(*process);
    }
    AtSpiSession(const AtSpiSession&) = delete;
    AtSpiSession& operator=(const AtSpiSession&) = delete;
    ~AtSpiSession() {
        for (QProcess* process : {&launcher_, &bus_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(3000)) process->kill();
            process->waitForFinished(3000);
        }
    }

    // Starts the session bus and the accessibility bus, and sets the environment of the
    // XSession's later commands and program. False with the step that failed.
    bool Start(QString* error) {
        bus_.setProcessEnvironment(x_.Environment());
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted(5000)) return Fail(error, QStringLiteral("dbus-daemon did not start"));
        QByteArray address;
        WaitUntil(
            [&] {
                bus_.waitForReadyRead(50);
                address += bus_.readAllStandardOutput();
                return address.contains('\n') || bus_.state() != QProcess::Running;
            },
            10000);
        address = address.trimmed();
        if (address.isEmpty())
            return Fail(error, QStringLiteral("dbus-daemon gave no address: ") + bus_.readAllStandardError());
        x_.SetEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(address));

        launcher_.setProcessEnvironment(x_.Environment());
        launcher_.setProcessChannelMode(QProcess::MergedChannels);
        launcher_.start(QStringLiteral(AT_SPI_BUS_LAUNCHER), {QStringLiteral("--launch-immediately")});
        if (!launcher_.waitForStarted(5000))
            return Fail(error, QStringLiteral("%1 did not start").arg(QStringLiteral(AT_SPI_BUS_LAUNCHER)));
        // The launcher answers GetAddress once the accessibility bus is up.
        QString busAddress;
        const bool up = WaitUntil(
            [&] {
                const CommandResult r = x_.Run(QStringLiteral("dbus-send"),
                                               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                QStringLiteral("org.a11y.Bus.GetAddress")});
                busAddress = r.out;
                return r.finished && r.exitCode == 0 && r.out.contains(QStringLiteral("unix:"));
            },
            10000, 200);
        if (!up)
            return Fail(error, QStringLiteral("the accessibility bus did not come up: ") + busAddress +
                                   QString::fromLocal8Bit(launcher_.readAll()));
        x_.SetEnvironmentVariable(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return true;
    }

    // Runs atspi_probe.py with the arguments; its output is what it printed.
    CommandResult Probe(const QStringList& args, int timeoutMs = kCommandTimeoutMs) const {
        return x_.Run(QStringLiteral(SYSTEM_PYTHON3), QStringList{QStringLiteral(ATSPI_PROBE)} + args, timeoutMs);
    }

    // The values of pyatspi's role constants (ROLE_PUSH_BUTTON, ...) by name, as the
    // tree and the events give roles; empty on failure, the probe's output in *why.
    QMap<QString, int> Roles(const QStringList& constants, QString* why) const {
        const CommandResult r = Probe(QStringList{QStringLiteral("roles")} + constants);
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8());
        QMap<QString, int> values;
        if (!r.finished || r.exitCode != 0 || !doc.isObject()) {
            if (why) *why = QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.out);
            return values;
        }
        const QJsonObject object = doc.object();
        for (auto it = object.begin(); it != object.end(); ++it) values.insert(it.key(), it.value().toInt(-1));
        return values;
    }

    // The program's tree as the probe prints it; an empty object on failure, the
    // probe's output in *why.
    QJsonObject Tree(qint64 pid, QString* why) const {
        const CommandResult r = Probe({QStringLiteral("tree"), QString::number(pid)});
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8());
        if (!r.finished || r.exitCode != 0 || !doc.isObject()) {
            if (why) *why = QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.out);
            return {};
        }
        return doc.object();
    }

    // Starts the probe listening for the events of the program for seconds; true once
    // it is ready. Lines() then gives what it printed.
    bool Listen(qint64 pid, double seconds, const QStringList& events) {
        listener_.setProcessEnvironment(x_.Environment());
        TieToTest(listener_);
        listener_.start(QStringLiteral(SYSTEM_PYTHON3),
                        QStringList{QStringLiteral(ATSPI_PROBE), QStringLiteral("listen"), QString::number(pid),
                                    QString::number(seconds)} +
                            events);
        if (!listener_.waitForStarted(5000)) return false;
        return WaitUntil(
                   [&] {
                       listener_.waitForReadyRead(50);
                       heard_ += listener_.readAllStandardOutput();
                       return heard_.startsWith("ready\n") || listener_.state() != QProcess::Running;
                   },
                   10000) &&
               heard_.startsWith("ready\n");
    }

    // The events the listener printed, once it has ended (after its seconds).
    QList<QJsonObject> Heard(int timeoutMs) {
        listener_.waitForFinished(timeoutMs);
        heard_ += listener_.readAllStandardOutput();
        QList<QJsonObject> events;
        for (const QByteArray& line : heard_.split('\n')) {
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject()) events << doc.object();
        }
        return events;
    }

private:
    static bool Fail(QString* error, const QString& reason) {
        if (error) *error = reason;
        return false;
    }

    XSession& x_;
    QProcess bus_;
    QProcess launcher_;
    QProcess listener_;
    QByteArray heard_;
};

}  // namespace e2e

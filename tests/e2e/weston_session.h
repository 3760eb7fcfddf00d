// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Wayland session for end-to-end tests: weston filling the screen of an XSession
// started without a window manager (weston's x11 backend), so that the input xdotool
// gives that X server reaches weston's clients as a user's input would; with Xwayland
// for X clients on request. The destructor ends weston and with it Xwayland.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <sys/stat.h>

#include "tests/e2e/x_session.h"

namespace e2e {

// Why a Wayland session cannot run on this machine; empty when it can.
inline QString WaylandSessionUnavailable(bool withXwayland) {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        return QStringLiteral("weston is not installed");
    if (!withXwayland) {
        const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
        if (platforms.entryList({QStringLiteral("libqwayland-*.so")}).isEmpty())
            return QStringLiteral("Qt's Wayland platform plugin (qt6-wayland) is not installed");
        return {};
    }
    if (QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        return QStringLiteral("Xwayland is not installed");
    // weston's Xwayland listens in /tmp/.X11-unix, which it does not create itself.
    const char* socketDir = "/tmp/.X11-unix";
    if (!QFileInfo(QString::fromLatin1(socketDir)).isDir() &&
        (::mkdir(socketDir, 01777) != 0 || ::chmod(socketDir, 01777) != 0))
        return QStringLiteral("/tmp/.X11-unix is missing and cannot be created");
    return {};
}

class WestonSession {
public:
    explicit WestonSession(const XSession& host) : host_(host) { TieToTest(weston_); }
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;
    ~WestonSession() { StopProcess(weston_); }

    // Starts weston on the host's X server and waits until it accepts clients (and has
    // its Xwayland display when asked for one). False with a reason on failure.
    bool Start(bool withXwayland, QString* error) {
        QStringList args{QStringLiteral("--backend=x11-backend.so"),
                         QStringLiteral("--use-pixman"),
                         QStringLiteral("--width=%1").arg(kScreenWidth),
                         QStringLiteral("--height=%1").arg(kScreenHeight),
                         QStringLiteral("--no-config"),
                         QStringLiteral("--idle-time=0"),
                         QStringLiteral("--socket=") + kSocketName,
                         QStringLiteral("--log=") + LogPath()};
        if (withXwayland) args << QStringLiteral("--xwayland");
        weston_.setProcessEnvironment(host_.Environment());
        weston_.setStandardOutputFile(QProcess::nullDevice());
        weston_.setStandardErrorFile(QProcess::nullDevice());
        weston_.start(QStringLiteral("weston"), args);
        if (!weston_.waitForStarted(5000)) return Fail(error, QStringLiteral("weston did not start"));
        const bool ready = WaitUntil(
            [&] {
                if (weston_.state() != QProcess::Running) return true;
                if (!QFileInfo::exists(SocketPath())) return false;
                return !withXwayland || !XwaylandDisplay().isEmpty();
            },
            15000, 100);
        if (!ready || weston_.state() != QProcess::Running)
            return Fail(error, QStringLiteral("weston did not come up; its log:\n") + Log());
        return true;
    }

    // The X display weston's Xwayland listens on, as weston logs it; empty before.
    QString XwaylandDisplay() const {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("xserver listening on display (:\\d+)")).match(Log());
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // A user's environment in this session: base (with Xwayland's DISPLAY, or without
    // one) on this Wayland display, on a Wayland session.
    QProcessEnvironment UserEnvironment(QProcessEnvironment base) const {
        base.insert(QStringLiteral("WAYLAND_DISPLAY"), SocketPath());
        base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        return base;
    }

    QString Log() const {
        QFile file(LogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    static inline const QString kSocketName = QStringLiteral("fp-wayland");

    static bool Fail(QString* error, const QString& reason) {
        if (error) *error = reason;
        return false;
    }

    QString SocketPath() const { return QDir(host_.RuntimeDir()).filePath(kSocketName); }
    QString LogPath() const { return QDir(host_.RuntimeDir()).filePath(QStringLiteral("weston.log")); }

    const XSession& host_;
    QProcess weston_;
};

}  // namespace e2e

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private X server for end-to-end tests: Xvfb with openbox as window manager, the
// real program started on it, and a user's tools: xdotool for input and window
// queries, xwininfo for geometry, ImageMagick's import for screenshots. Every external
// command is bounded by a timeout; the destructor ends whatever the session started.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/prctl.h>
#include <vector>
#include <sys/types.h>
#include <xcb/xcb.h>

namespace e2e {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 1024;
inline constexpr int kCommandTimeoutMs = 15000;

// Waits, serving events, until condition() holds or timeoutMs have passed; returns
// the condition's last value.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int stepMs = 100) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition()) return true;
        if (timer.elapsed() >= timeoutMs) return false;
        QTest::qWait(stepMs);
    }
}

// Makes a started process die with the test, even when the test itself is killed.
inline void TieToTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// The text as a POSIX extended regular expression that matches it literally.
inline QString RegexLiteral(const QString& text) {
    static const QString meta = QStringLiteral(".[]()*+?{}|^$\\");
    QString out;
    for (QChar c : text) {
        if (meta.contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// A pattern for xdotool search that matches exactly this window name.
inline QString ExactName(const QString& name) { return QLatin1Char('^') + RegexLiteral(name) + QLatin1Char('$'); }

// Ends a process a test started: politely first, then by force.
inline void StopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

struct CommandResult {
    bool finished = false;  // ran to its end within the timeout
    int exitCode = -1;
    QString out;
};

// What xwininfo reports of a window: its area in screen coordinates and whether it is
// mapped and viewable.
struct WindowInfo {
    bool valid = false;
    QRect area;
    bool viewable = false;
};

// Busy processes that load the cores, as a build beside the program does: shell loops
// that end by themselves after their time, or with the test.
class CpuLoad {
public:
    CpuLoad(int processes, int seconds) {
        for (int i = 0; i < processes; ++i) {
            auto process = std::make_unique<QProcess>();
            TieToTest(*process);
            process->start(
                QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("while [ $SECONDS -lt %1 ]; do :; done").arg(seconds)});
            if (process->waitForStarted(5000)) loops_.push_back(std::move(process));
        }
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;
    ~CpuLoad() {
        for (auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished(3000);
        }
    }

    // How many of the loops are running now.
    int Running() const {
        int running = 0;
        for (const auto& loop : loops_) running += loop->state() == QProcess::Running;
        return running;
    }

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

class XSession {
public:
    explicit XSession(QSize screen = QSize(kScreenWidth, kScreenHeight)) : screen_(screen) {
        for (QProcess* process : {&xvfb_, &openbox_, &program_}) TieToTest(*process);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() {
        StopProgram();
        StopProcess(openbox_);
        StopProcess(xvfb_);
    }

    // Starts Xvfb on a free display (24 bits deep, of the session's screen size) and
    // openbox on it, and waits until the window manager has announced itself. With a
    // wmLogPath, openbox writes its debugging output, focus decisions included, there.
    // Without a window manager (a compositor that fills the screen) only Xvfb starts.
    // False with a reason on failure.
    bool Start(QString* error, const QString& wmLogPath = QString(), bool withWindowManager = true) {
        xvfb_.setProgram(QStringLiteral("Xvfb"));
        xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen_.width()).arg(screen_.height()),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_.start();
        if (!xvfb_.waitForStarted(5000)) return Fail(error, QStringLiteral("Xvfb did not start"));
        QByteArray number;
        const bool announced = WaitUntil(
            [&] {
                xvfb_.waitForReadyRead(50);
                number += xvfb_.readAllStandardOutput();
                return number.contains('\n') || xvfb_.state() != QProcess::Running;
            },
            10000);
        bool isNumber = false;
        const int display = number.trimmed().toInt(&isNumber);
        if (!announced || !isNumber)
            return Fail(error, QStringLiteral("Xvfb announced no display: ") + xvfb_.readAllStandardError());
        display_ = QStringLiteral(":%1").arg(display);
        if (!withWindowManager) return true;

        openbox_.setProcessEnvironment(Environment());
        openbox_.setProgram(QStringLiteral("openbox"));
        QStringList arguments;
        const QString config = WriteWindowManagerConfig();
        if (!config.isEmpty()) arguments << QStringLiteral("--config-file") << config;
        if (wmLogPath.isEmpty()) {
            openbox_.setStandardOutputFile(QProcess::nullDevice());
            openbox_.setStandardErrorFile(QProcess::nullDevice());
        } else {
            arguments << QStringLiteral("--debug") << QStringLiteral("--debug-focus");
            openbox_.setProcessChannelMode(QProcess::MergedChannels);
            openbox_.setStandardOutputFile(wmLogPath);
        }
        openbox_.setArguments(arguments);
        openbox_.start();
        if (!openbox_.waitForStarted(5000)) return Fail(error, QStringLiteral("openbox did not start"));
        const bool wmUp = WaitUntil(
            [&] {
                return Run(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .out.contains(QStringLiteral("window id"));
            },
            10000, 200);
        if (!wmUp) return Fail(error, QStringLiteral("openbox did not come up on ") + display_);
        return true;
    }

    // openbox's installed settings without the iconify animation, written to the
    // session's runtime directory; its path, or empty (openbox's defaults) when the
    // installed file is missing or has no such setting. The animation redraws a
    // minimised window's frame over the windows below for a moment after the window is
    // gone, so a click given right after a minimise landed on that frame.
    QString WriteWindowManagerConfig() const {
        QFile installed(QStringLiteral("/etc/xdg/openbox/rc.xml"));
        if (!installed.open(QIODevice::ReadOnly)) return {};
        QByteArray config = installed.readAll();
        const QByteArray animated("<animateIconify>yes</animateIconify>");
        if (!config.contains(animated)) return {};
        config.replace(animated, QByteArray("<animateIconify>no</animateIconify>"));
        const QString path = runtimeDir_.filePath(QStringLiteral("openbox-rc.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) return {};
        return path;
    }

    // Uses an X server that someone else runs (Xwayland under weston) instead of
    // starting one: the session's tools and program then work on that display.
    void Attach(const QString& display) { display_ = display; }

    QString Display() const { return display_; }
    // The session's private runtime directory (XDG_RUNTIME_DIR of every command).
    QString RuntimeDir() const { return runtimeDir_.path(); }

    // The environment of every command: the session's display, a private runtime
    // directory, the C locale in UTF-8 (so "0.1" is a number, and Qt, which wants UTF-8,
    // says nothing) and no screen scaling.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        for (auto it = extraEnvironment_.cbegin(); it != extraEnvironment_.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // Adds a variable to the environment of the commands and the program started from
    // now on (a session bus, for instance).
    void SetEnvironmentVariable(const QString& name, const QString& value) { extraEnvironment_.insert(name, value); }

    // Runs one command on the session's display and returns its output.
    CommandResult Run(const QString& program, const QStringList& args, int timeoutMs = kCommandTimeoutMs) const {
        QProcess process;
        TieToTest(process);
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, args);
        CommandResult result;
        if (!process.waitForStarted(5000)) return result;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(2000);
            return result;
        }
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromLocal8Bit(process.readAll());
        return result;
    }

    bool Xdotool(const QStringList& args) const {
        const CommandResult r = Run(QStringLiteral("xdotool"), args);
        return r.finished && r.exitCode == 0;
    }

    // ---- the program under test ----

    // The program's environment on this display: the session's, on the xcb platform.
    QProcessEnvironment XcbProgramEnvironment() const {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Starts the program with the given environment and command line; its output goes
    // to logPath.
    bool StartProgram(const QString& path, const QString& logPath, const QProcessEnvironment& env,
                      const QStringList& arguments = {}) {
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.setStandardOutputFile(logPath);
        program_.start(path, arguments);
        return program_.waitForStarted(5000);
    }

    bool ProgramRunning() const { return program_.state() == QProcess::Running; }
    qint64 ProgramId() const { return program_.processId(); }

    // Waits for the program to end by itself; true when it has.
    bool WaitForProgramExit(int timeoutMs) {
        return program_.state() == QProcess::NotRunning || program_.waitForFinished(timeoutMs);
    }

    int ProgramExitCode() const { return program_.exitCode(); }
    QProcess::ExitStatus ProgramExitStatus() const { return program_.exitStatus(); }

    void StopProgram() { StopProcess(program_); }

    // Holds the program still (SIGSTOP) or lets it go on (SIGCONT). Input given while it
    // is held waits in its connection to the X server, as input does while a program is
    // busy, and arrives in one batch when it goes on.
    bool HoldProgram(bool hold) {
        const qint64 pid = program_.processId();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), hold ? SIGSTOP : SIGCONT) == 0;
    }

    // ---- windows ----

    QStringList FindWindows(const QString& pattern, bool onlyVisible = true) const {
        QStringList args{QStringLiteral("search")};
        if (onlyVisible) args << QStringLiteral("--onlyvisible");
        args << QStringLiteral("--name") << pattern;
        // A window that goes away during the search makes xdotool print an X error
        // among the ids; only the ids count.
        static const QRegularExpression id(QStringLiteral("^\\d+$"));
        return Run(QStringLiteral("xdotool"), args).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(id);
    }

    // The first visible window whose name matches, polled until timeoutMs; empty if none.
    QString WaitForWindow(const QString& pattern, int timeoutMs = 10000) const {
        QString id;
        WaitUntil(
            [&] {
                const QStringList ids = FindWindows(pattern);
                id = ids.isEmpty() ? QString() : ids.first();
                return !id.isEmpty();
            },
            timeoutMs, 150);
        return id;
    }

    // True when no visible window matches the pattern within timeoutMs.
    bool WaitForNoWindow(const QString& pattern, int timeoutMs = 10000) const {
        return WaitUntil([&] { return FindWindows(pattern).isEmpty(); }, timeoutMs, 150);
    }

    // True once the window's name equals name, polled until timeoutMs.
    bool WaitForWindowName(const QString& id, const QString& name, int timeoutMs = 10000) const {
        return WaitUntil([&] { return WindowName(id) == name; }, timeoutMs, 150);
    }

    // The window's name as it is, trailing blanks included.
    QString WindowName(const QString& id) const {
        QString name = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).out;
        if (name.endsWith(QLatin1Char('\n'))) name.chop(1);
        return name;
    }

    WindowInfo Window(const QString& id) const {
        const CommandResult r = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        WindowInfo info;
        if (!r.finished || r.exitCode != 0) return info;
        const auto field = [&](const QString& label) {
            const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
            const QRegularExpressionMatch m = re.match(r.out);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        info.area =
            QRect(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
                  field(QStringLiteral("Width")), field(QStringLiteral("Height")));
        info.viewable = r.out.contains(QStringLiteral("Map State: IsViewable"));
        info.valid = true;
        return info;
    }

    // The window's frame, title bar included, from the extents the window manager
    // announces (_NET_FRAME_EXTENTS: left, right, top, bottom); invalid if it has none.
    QRect FrameArea(const QString& id) const {
        const CommandResult r =
            Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(r.out);
        const WindowInfo info = Window(id);
        if (!m.hasMatch() || !info.valid) return QRect();
        return info.area.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                                  m.captured(4).toInt());
    }

    // The sizes ("16x16", ...) of the icon the window hands the window manager in
    // _NET_WM_ICON; empty when it has none.
    QStringList WindowIconSizes(const QString& id) const {
        // xprop cuts a long property short unless told a length.
        const CommandResult r =
            Run(QStringLiteral("xprop"), {QStringLiteral("-len"), QStringLiteral("100000000"), QStringLiteral("-id"),
                                          id, QStringLiteral("_NET_WM_ICON")});
        QStringList sizes;
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)")).globalMatch(r.out);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            sizes << m.captured(1) + QLatin1Char('x') + m.captured(2);
        }
        return sizes;
    }

    // The window manager's client windows from bottom to top (_NET_CLIENT_LIST_STACKING),
    // as decimal ids like xdotool's; empty when it lists none.
    QStringList StackingOrder() const {
        const CommandResult r =
            Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("0x([0-9a-fA-F]+)")).globalMatch(r.out);
        while (it.hasNext()) ids << QString::number(it.next().captured(1).toULongLong(nullptr, 16));
        return ids;
    }

    // True when the window manager stacks window above other; false also when either
    // is not one of its clients.
    bool StackedAbove(const QString& window, const QString& other) const {
        const QStringList order = StackingOrder();
        const qsizetype w = order.indexOf(window);
        const qsizetype o = order.indexOf(other);
        return w >= 0 && o >= 0 && w > o;
    }

    // The window that window is a transient of (WM_TRANSIENT_FOR), as a decimal id;
    // empty when it has none.
    QString TransientFor(const QString& window) const {
        const CommandResult r =
            Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("0x([0-9a-fA-F]+)")).match(r.out);
        return m.hasMatch() ? QString::number(m.captured(1).toULongLong(nullptr, 16)) : QString();
    }

    QString ActiveWindow() const {
        return Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).out.trimmed();
    }

    bool WaitForActive(const QString& id, int timeoutMs = 5000) const {
        return WaitUntil([&] { return ActiveWindow() == id; }, timeoutMs, 100);
    }

    // Asks the window manager to activate (raise and focus) the window.
    bool Activate(const QString& id) const {
        if (ActiveWindow() == id) return true;
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        return WaitForActive(id);
    }

    // Whether a client could grab the pointer now: no grab holds it, and no click waits,
    // frozen, for the window manager to pass it on. The grab is let go at once.
    bool PointerFree() const {
        xcb_connection_t* connection = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
        bool granted = false;
        if (!xcb_connection_has_error(connection)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            const xcb_grab_pointer_cookie_t cookie = xcb_grab_pointer(
                connection, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
            xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(connection, cookie, nullptr);
            granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
            std::free(reply);
            if (granted) xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
            xcb_flush(connection);
        }
        xcb_disconnect(connection);
        return granted;
    }

    // ---- input, as a user gives it ----

    // A left click at (x, y) of the window's client area.
    // An xdotool that fails before anything reached the window (seen once on a loaded
    // machine) is tried once more; its output is logged either way.
    bool Click(const QString& id, int x, int y) const {
        const QStringList args{QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(x),
                               QString::number(y), QStringLiteral("click"), QStringLiteral("1")};
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const CommandResult r = Run(QStringLiteral("xdotool"), args);
            if (r.finished && r.exitCode == 0) return true;
            qWarning("xdotool click failed (attempt %d, exit %d): %s", attempt, r.exitCode, qPrintable(r.out));
            QTest::qWait(200);
        }
        return false;
    }

    // A left click in the middle of the window's title bar, as a user brings a window to
    // the front.
    bool ClickTitleBar(const QString& id) const {
        const WindowInfo client = Window(id);
        const QRect frame = FrameArea(id);
        if (!client.valid || !frame.isValid() || frame.top() >= client.area.top()) return false;
        const QPoint p(frame.center().x(), (frame.top() + client.area.top()) / 2);
        return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                        QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    bool Key(const QString& keysym) const { return Xdotool({QStringLiteral("key"), keysym}); }

    bool Type(const QString& text) const {
        return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // ---- screenshots ----

    // What the screen shows now, or with a window id that window's own content, read
    // with ImageMagick's import; a null image on failure.
    QImage Capture(const QString& id = QStringLiteral("root")) const {
        const QString path = runtimeDir_.filePath(QStringLiteral("capture.ppm"));
        QFile::remove(path);
        const CommandResult r = Run(QStringLiteral("import"), {QStringLiteral("-window"), id, path});
        if (!r.finished || r.exitCode != 0) return QImage();
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // An area of the screen as the user sees it, windows over it included.
    QImage CaptureArea(const QRect& area) const {
        const QImage screen = Capture();
        return screen.isNull() ? screen : screen.copy(area);
    }

private:
    static bool Fail(QString* error, const QString& reason) {
        if (error) *error = reason;
        return false;
    }

    QTemporaryDir runtimeDir_;
    QMap<QString, QString> extraEnvironment_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcess program_;
    QString display_;
    QSize screen_;
};

}  // namespace e2e

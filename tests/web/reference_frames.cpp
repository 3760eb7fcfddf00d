// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's own pictures and boxes for the browser tests: the program's
// windows on Qt's offscreen platform, whose one screen is the plot window's client
// size, driven by a list of user actions in order:
//   <caption>=<text>   types the text into the field named by that caption
//   <caption>=0|1      sets the check box of that caption ("Im fi=0")
//   start              clicks Start; every question is answered Yes, every box OK
//   start-no           clicks Start and answers the first question No
//   define             clicks "Define"
//   ok                 clicks the editor's "OK"
//   press:<x>,<y>      presses the mouse at client (x, y) of the editor
// and writes <prefix>.txt (after each action: the boxes' texts, the frames presented so
// far, the plot window's and the editor's visibility, captions and descriptions) and
// the pictures the windows show: <prefix>.form2.ppm after a Start, <prefix>.form3.ppm
// after "Define" (binary PPM, the client area from its top-left corner).
//   reference_frames <prefix> <plot client width> <plot client height> <action>...
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/forms/application.h"
#include "platform/raster/raster.h"
#include "platform/rtl/convert.h"
#include "shell/forms.h"
#include "sim/run.h"
#include "tests/support/boxes.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "reference_frames: %s\n", why.c_str());
    std::exit(2);
}

// Qt's offscreen platform gives every framed window a 2-pixel frame on each side.
constexpr int kOffscreenFrame = 2;

// An offscreen screen at 96 dpi and one device pixel per pixel, where the maximised
// plot window's client area is width x height.
std::string WriteScreenConfig(int clientWidth, int clientHeight) {
    const int width = clientWidth + 2 * kOffscreenFrame;
    const int height = clientHeight + 2 * kOffscreenFrame;
    char path[] = "/tmp/fp_reference_screen_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) Fail("cannot write the offscreen screen configuration");
    const std::string json = "{\"screens\": [{\"name\": \"reference\", \"x\": 0, \"y\": 0, \"width\": " +
                             std::to_string(width) + ", \"height\": " + std::to_string(height) +
                             ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
    close(fd);
    if (!written) Fail("cannot write the offscreen screen configuration");
    return path;
}

QWidget* ControlNamed(const std::string& caption) {
    TForm1* f = Form1;
    const std::pair<const char*, QWidget*> controls[] = {
        {"Mass", f->Edit1},
        {"Initial Velocity", f->Edit2},
        {"Initial Velocity Dispersion", f->Edit3},
        {"Time Step", f->Edit4},
        {"Number of Time Steps to Simulate (0 for Infinite)", f->Edit5},
        {"Delay", f->Edit6},
        {"Planck's", f->Edit7},
        {"X-Zoom", f->Edit8},
        {"Number of Plane Waves", f->Edit9},
        {"P", f->CheckBox1},
        {"Im fi", f->CheckBox2},
        {"Re fi", f->CheckBox3},
        {"Discrete Representation", f->CheckBox4},
        {"Manual Definition", f->CheckBox5},
        {"Right Wall", f->CheckBox6},
        {"Left Wall", f->CheckBox7},
    };
    for (const auto& [name, widget] : controls)
        if (caption == name) return widget;
    Fail("no control named \"" + caption + "\"");
}

// Types into a field or sets a check box, as a user can: only where it is enabled.
void SetControl(const std::string& caption, const std::string& value) {
    QWidget* control = ControlNamed(caption);
    if (!control->isEnabled()) Fail("\"" + caption + "\" is disabled");
    if (auto* box = dynamic_cast<TCheckBox*>(control)) {
        if (value != "0" && value != "1") Fail("a check box takes 0 or 1: " + caption);
        box->SetChecked(value == "1");
    } else {
        static_cast<TEdit*>(control)->SetText(value);
    }
}

void Click(QWidget* control, const char* what) {
    if (!control->isEnabled() || !control->isVisible()) Fail(std::string(what) + " cannot be clicked");
    QTest::mouseClick(control, Qt::LeftButton);
}

void PressEditor(const std::string& point) {
    int x = 0, y = 0;
    if (std::sscanf(point.c_str(), "%d,%d", &x, &y) != 2) Fail("press:<x>,<y> expected, not " + point);
    if (!Form3->isVisible()) Fail("the editor is not open");
    QTest::mouseClick(Form3, Qt::LeftButton, {}, QPoint(x, y));
}

void WritePicture(const TForm& form, const std::string& path) {
    raster::TBitmap shown(form.ClientWidth(), form.ClientHeight());
    form.DrawShown(shown);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << shown.Width() << ' ' << shown.Height() << "\n255\n";
    std::vector<char> row(std::size_t(shown.Width()) * 3);
    for (int y = 0; y < shown.Height(); ++y) {
        const std::uint32_t* pixels = shown.Bits() + std::size_t(y) * shown.Width();
        for (int x = 0; x < shown.Width(); ++x) {
            row[3 * x] = char((pixels[x] >> 16) & 0xFF);
            row[3 * x + 1] = char((pixels[x] >> 8) & 0xFF);
            row[3 * x + 2] = char(pixels[x] & 0xFF);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
    if (!out) Fail("cannot write " + path);
}

std::string OneLine(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    return text;
}

// After each action: the boxes it brought up, the frames presented so far, what the
// windows show and say.
void WriteState(std::ostream& out, const std::string& action, const std::vector<std::string>& boxes, int frames) {
    out << "action=" << action << "\n";
    for (const std::string& box : boxes) out << "box=" << OneLine(box) << "\n";
    out << "frames=" << frames << "\n";
    for (const auto& [name, form] : {std::pair<const char*, TForm*>{"form2", Form2}, {"form3", Form3}}) {
        out << name << ".visible=" << (form->isVisible() ? 1 : 0) << "\n";
        out << name << ".caption=" << OneLine(form->Caption()) << "\n";
        out << name << ".description="
            << OneLine(form->AccessibleDescription ? form->AccessibleDescription() : std::string()) << "\n";
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) Fail("usage: reference_frames <prefix> <width> <height> <action>...");
    const std::string prefix = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0) Fail("the plot size must be positive");
    const std::string config = WriteScreenConfig(width, height);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    static char name[] = "reference_frames";
    int qtArgc = 1;
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    unlink(config.c_str());
    rtl::SetDecimalSeparator('.');  // the page's separator
    InstallKeyboardLatch();
    CreateForms();
    if (!QTest::qWaitForWindowExposed(Form1)) Fail("the control panel was not shown");

    int frames = 0;
    SetFrameObserver([&frames](int) { ++frames; });
    BoxAnswerer boxes;  // OK to every box, Yes to every question not answered otherwise
    std::ofstream text(prefix + ".txt");
    bool started = false, defined = false;
    for (int i = 4; i < argc; ++i) {
        const std::string action = argv[i];
        const std::size_t equals = action.find('=');
        const std::size_t boxesBefore = boxes.texts.size();
        if (action == "start" || action == "start-no") {
            if (action == "start-no") boxes.ThenAnswer(TModalResult::mrNo);
            Click(Form1->Panel1, "Start");
            boxes.actions.clear();
            started = true;
        } else if (action == "define") {
            Click(Form1->Button2, "Define");
            defined = true;
        } else if (action == "ok") {
            Click(Form3->Button1, "OK");
        } else if (action.rfind("press:", 0) == 0) {
            PressEditor(action.substr(6));
        } else if (equals != std::string::npos) {
            SetControl(action.substr(0, equals), action.substr(equals + 1));
        } else {
            Fail("unknown action " + action);
        }
        WriteState(text, action, {boxes.texts.begin() + std::ptrdiff_t(boxesBefore), boxes.texts.end()}, frames);
    }
    if (started && (Form2->ClientWidth() != width || Form2->ClientHeight() != height))
        Fail("the plot window is " + std::to_string(Form2->ClientWidth()) + "x" +
             std::to_string(Form2->ClientHeight()) + ", not the size asked for");
    if (!text) Fail("cannot write " + prefix + ".txt");
    if (started) WritePicture(*Form2, prefix + ".form2.ppm");
    if (defined) WritePicture(*Form3, prefix + ".form3.ppm");
    DestroyForms();
    return 0;
}

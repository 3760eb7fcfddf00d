// SPDX-License-Identifier: GPL-3.0-or-later
// The Start command and short runs on Qt's offscreen platform, with the program's own
// windows. Each input is a session from program start: up to three Starts, each with
// texts for the nine edit fields, the seven check boxes, the answer to the first
// frame's question, a frame budget and check boxes flipped after each frame.
//
// Checked for every Start:
//  - it draws frames, or ends with one of the platform's messages or the program's own;
//  - a text that the conversion rules reject ends it with exactly that text's message
//    and no frame, after the fields before it were stored; accepted texts are stored
//    with the value the rules give;
//  - no frame maps a curve with a NaN extreme or draws a column whose value is NaN;
//  - afterwards, however it ended, no extreme and no plane-wave entry is NaN (state is
//    committed only by a computation that finished without a fault);
//  - WaveCount never exceeds MaxWaves, at every frame and after the run;
//  - nothing is read or written past the arrays (AddressSanitizer).
// The plot window is maximised on a small offscreen screen and every run is ended
// after its frame budget, so one Start takes milliseconds.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/reference_conversions.h"
#include "platform/forms/application.h"
#include "platform/forms/boxes.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/errors.h"
#include "plots/packet_plots.h"
#include "plots/wave_plots.h"
#include "shell/forms.h"
#include "sim/run.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"

namespace {

// The offscreen screen: small, so a maximised plot window has few columns.
constexpr int kScreenWidth = 120;
constexpr int kScreenHeight = 90;
constexpr int kMaxStartsPerInput = 3;
constexpr int kMaxFramesPerRun = 4;
constexpr std::size_t kMaxRawText = 16;

// Texts a field is given besides raw bytes: the defaults, boundaries of the
// conversions, and values outside the formulas' domain.
const char* const kPresetTexts[] = {"0.1",        "5",           "0.1",   "1",      "0",      "1",     "0.04",   "100",
                                    "10",         "-0.1",        "1e308", "1e-200", "-1",     "2.5",   "1000",   "1001",
                                    "$3E8",       "0x3E9",       " 3 ",   "",       "1e-320", "-5",    "0,1",    "1,5",
                                    "2147483647", "-2147483648", "1e-5",  "0.5",    "-100",   "1e300", "1e-308", "abc",
                                    "1e-160",     "3",           "-0",    "1e10",   "200",    "0.001", "7",      "1e5"};

// The initial texts of Edit1..Edit9.
const char* const kDefaultTexts[9] = {"0.1", "5", "0.1", "1", "0", "1", "100", "0.04", "10"};

// CheckBox1..7 checked at program start: "P", "Im fi", "Re fi", "Right Wall".
constexpr std::uint8_t kDefaultChecks = 0b0100111;

struct StartCase {
    std::string texts[9];  // Edit1..Edit9
    std::uint8_t checks = kDefaultChecks;
    TModalResult answer = TModalResult::mrYes;
    int frameBudget = 1;
    std::uint8_t flips[kMaxFramesPerRun] = {};  // check boxes flipped after each frame
    bool haveALook = false;                     // "Have a Look" after the Start
};

std::string FieldText(ByteReader& in, int field) {
    const std::uint8_t selector = in.Byte();
    if (selector == 0) return kDefaultTexts[field];
    if (selector < 0x80) return kPresetTexts[(selector - 1) % std::size(kPresetTexts)];
    return in.Text(kMaxRawText);
}

StartCase ReadStartCase(ByteReader& in) {
    StartCase c;
    for (int field = 0; field < 9; ++field) c.texts[field] = FieldText(in, field);
    c.checks = in.Byte() ^ kDefaultChecks;
    const std::uint8_t options = in.Byte();
    const TModalResult answers[] = {TModalResult::mrYes, TModalResult::mrNo, TModalResult::mrNone};
    c.answer = answers[(options & 3) % 3];
    c.frameBudget = 1 + (options >> 2) % kMaxFramesPerRun;
    c.haveALook = (options & 0x80) != 0;
    for (int frame = 0; frame < c.frameBudget; ++frame) c.flips[frame] = in.Byte();
    return c;
}

// Printable ASCII as it is, other bytes as \xNN.
std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", ch);
            out += code;
        }
    }
    return out;
}

// ---- What a Start showed ----

struct Box {
    TMessageDialog::Kind kind;
    std::string text;
};

struct Session {
    std::vector<Box> boxes;
    TModalResult answer = TModalResult::mrYes;
    int frames = 0;
    int frameBudget = 1;
    bool discreteAtStart = false;
    const std::uint8_t* flips = nullptr;
    std::string log;
};

Session g_session;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_run: %s\n%s", Escaped(what).c_str(), g_session.log.c_str());
    std::abort();
}

void Require(bool condition, const std::string& what) {
    if (!condition) Fail(what);
}

TCheckBox* CheckBox(int index) {
    TCheckBox* boxes[7] = {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->CheckBox4,
                           Form1->CheckBox5, Form1->CheckBox6, Form1->CheckBox7};
    return boxes[index];
}

TEdit* Edit(int index) {
    TEdit* edits[9] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                       Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9};
    return edits[index];
}

// Sets the boxes in order 1..7 as a user would click them, so their handlers run
// ("Left Wall" checks "Discrete Representation").
void SetCheckBoxes(std::uint8_t bits) {
    for (int i = 0; i < 7; ++i) {
        const bool checked = (bits >> i) & 1;
        if (CheckBox(i)->Checked() != checked) CheckBox(i)->SetChecked(checked);
    }
}

void FlipCheckBoxes(std::uint8_t bits) {
    for (int i = 0; i < 7; ++i)
        if ((bits >> i) & 1) CheckBox(i)->SetChecked(!CheckBox(i)->Checked());
}

PlotSwitches SwitchesNow() {
    PlotSwitches sw;
    sw.P = Form1->CheckBox1->Checked();
    sw.ImFi = Form1->CheckBox2->Checked();
    sw.ReFi = Form1->CheckBox3->Checked();
    sw.Discrete = Form1->CheckBox4->Checked();
    sw.RightWall = Form1->CheckBox6->Checked();
    sw.LeftWall = Form1->CheckBox7->Checked();
    return sw;
}

CurveValuesFn ValuesFor(const PlotSwitches& sw) {
    if (sw.Discrete) return sw.RightWall ? WallWavesValues : WavesValues;
    return sw.RightWall ? WallPacketValues : PacketValues;
}

void CheckWaveCount() {
    const int count = SimulationState.WaveCount;
    // Zero or less is an empty set; above MaxWaves a reader would run past the arrays.
    Require(count <= MaxWaves, "WaveCount " + std::to_string(count) + " above 1000");
}

const char* CurveName(Curve curve) { return curve == Curve::P ? "P" : curve == Curve::Im ? "Im" : "Re"; }

// The frame just copied: every checked curve mapped with non-NaN extremes and drawn
// from non-NaN values. The values are recomputed from the state the frame was drawn
// with (nothing changes it between the frame and this check).
void CheckFrame(int stepIndex) {
    CheckWaveCount();
    const TSimulationState& s = SimulationState;
    const PlotSwitches sw = SwitchesNow();
    std::vector<double> values;
    FrameCache cache;
    for (Curve curve : kCurves) {
        if (!IsChecked(curve, sw)) continue;
        const std::string where = std::string(CurveName(curve)) + " on frame " + std::to_string(stepIndex);
        if (curve == Curve::P) {
            Require(!std::isnan(s.MaxP), where + " mapped with MaxP NaN");
        } else {
            const PartRange range = PartRangeOf(SimulationState, curve, sw);
            Require(!std::isnan(range.lo) && !std::isnan(range.hi), where + " mapped with a NaN range");
        }
        ValuesFor(sw)(cache, SimulationState, curve, sw, values);
        for (int i = 1; i <= s.PlotWidth && i < static_cast<int>(values.size()); ++i)
            Require(!std::isnan(values[i]), where + " draws column " + std::to_string(i) + " from NaN");
    }
}

void OnFrame(int stepIndex) {
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    Session& session = g_session;
    CheckFrame(stepIndex);
    const int frame = session.frames++;
    if (frame < kMaxFramesPerRun) FlipCheckBoxes(session.flips[frame]);
    if (session.frames >= session.frameBudget) RequestRunEnd();
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
}

void OnBox(TMessageDialog& box) {
    g_session.boxes.push_back({box.BoxKind(), box.Text()});
    g_session.log += "    box: " + Escaped(box.Text()) + "\n";
    const bool question = box.BoxKind() == TMessageDialog::Kind::Question;
    if (!question) {
        box.Answer(TModalResult::mrOk);
    } else if (g_session.answer == TModalResult::mrNone) {
        QTimer::singleShot(0, &box, &QWidget::close);
    } else {
        box.Answer(g_session.answer);
    }
}

// ---- The checks after a Start ----

// The eight parameter fields in their conversion order.
struct Parameter {
    int edit;  // index into Edit1..Edit9
    bool integer;
};
constexpr Parameter kConversionOrder[8] = {{0, false}, {1, false}, {2, false}, {3, false},
                                           {4, true},  {5, true},  {7, false}, {6, false}};

// The field each conversion stores into, as a double for the comparison.
double StoredValue(int order) {
    const TSimulationState& s = SimulationState;
    const double fields[8] = {
        s.Mass,  s.Velocity0, s.VelocityDispersion, s.TimeStep, double(s.StepCount), double(s.DelayMs),
        s.XZoom, s.Planck};
    return fields[order];
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The error box adds a full stop after a message ending in a letter, as all of these do.
std::string WithFullStop(const std::string& message) { return message + "."; }

// Every box must be one the program may show: the question, its own two messages, the
// arithmetic faults, or the conversion error of one of the texts.
void CheckBoxesAreKnown(const StartCase& c) {
    using Kind = TMessageDialog::Kind;
    auto isConversionError = [&](const std::string& text) {
        for (const std::string& field : c.texts)
            if (text == WithFullStop(reference::FloatMessage(field)) ||
                text == WithFullStop(reference::IntegerMessage(field)))
                return true;
        return false;
    };
    for (const Box& box : g_session.boxes) {
        const bool known =
            (box.kind == Kind::Question && box.text == kContinueQuestion) ||
            (box.kind == Kind::Plain && (box.text == kZeroMassDispersionMessage || box.text == kTooManyWavesMessage)) ||
            (box.kind == Kind::Error &&
             (box.text == WithFullStop(rtl::kInvalidOpMessage) || box.text == WithFullStop(rtl::kZeroDivideMessage) ||
              box.text == WithFullStop(rtl::kOverflowMessage) || isConversionError(box.text)));
        Require(known, "unexpected box: " + box.text);
    }
}

bool EndedWithAMessage() {
    for (const Box& box : g_session.boxes)
        if (box.kind != TMessageDialog::Kind::Question) return true;
    return false;
}

// Fields stored before a rejected text keep their converted values; a rejected text
// ends the Start with its message alone.
void CheckConversions(const StartCase& c, char separator) {
    for (int order = 0; order < 8; ++order) {
        const Parameter p = kConversionOrder[order];
        const std::string& text = c.texts[p.edit];
        const std::optional<double> expected =
            p.integer ? std::optional<double>(reference::ParseInteger(text)) : reference::ParseDecimal(text, separator);
        if (!expected) {
            const std::string message = p.integer ? reference::IntegerMessage(text) : reference::FloatMessage(text);
            Require(g_session.frames == 0 && g_session.boxes.size() == 1 &&
                        g_session.boxes[0].kind == TMessageDialog::Kind::Error &&
                        g_session.boxes[0].text == WithFullStop(message),
                    "a rejected text must end the Start with: " + WithFullStop(message));
            return;
        }
        Require(SameBits(StoredValue(order), *expected),
                "field " + std::to_string(order + 1) + " stored a wrong value");
    }
    // With every parameter converted, the only text left to reject is the plane-wave
    // count, read at run start in the discrete representation.
    const std::string& countText = c.texts[8];
    for (const Box& box : g_session.boxes)
        if (box.kind == TMessageDialog::Kind::Error && box.text.starts_with("'"))
            Require(g_session.discreteAtStart && !reference::ParseInteger(countText) &&
                        box.text == WithFullStop(reference::IntegerMessage(countText)),
                    "only the plane-wave count may be rejected here: " + box.text);
    const TSimulationState& s = SimulationState;
    Require(s.PlotWidth == Form2->ClientWidth() && s.PlotHeight == Form2->ClientHeight(), "plot size differs");
    Require(g_session.frames > 0 || EndedWithAMessage(), "the Start drew no frame and showed no message");
}

// Whatever way the Start ended, nothing it left behind is NaN.
void CheckCommittedState() {
    CheckWaveCount();
    const TSimulationState& s = SimulationState;
    const double extremes[] = {s.MaxP, s.MinIm, s.MaxIm, s.MinRe, s.MaxRe};
    const char* names[] = {"MaxP", "MinIm", "MaxIm", "MinRe", "MaxRe"};
    for (int i = 0; i < 5; ++i) Require(!std::isnan(extremes[i]), std::string(names[i]) + " left NaN");
    for (int n = 1; n <= s.WaveCount; ++n)
        Require(!std::isnan(s.WaveK[n]) && !std::isnan(s.WaveOmega[n]) && !std::isnan(s.WaveAmp[n]),
                "plane-wave entry " + std::to_string(n) + " left NaN");
}

void LogStart(const StartCase& c) {
    std::string line = "  Start:";
    for (const std::string& text : c.texts) line += " [" + Escaped(text) + "]";
    const char* answers[] = {"closed", "OK", "Yes", "No"};
    char rest[128];
    std::snprintf(rest, sizeof rest, " checks 0x%02x answer %s frames %d flips %02x %02x %02x %02x look %d\n", c.checks,
                  answers[int(c.answer)], c.frameBudget, c.flips[0], c.flips[1], c.flips[2], c.flips[3],
                  int(c.haveALook));
    g_session.log += line + rest;
}

// The fields hold Unicode text: bytes that are not UTF-8 arrive as replacement
// characters, so the checks use the texts as the fields hold them.
void RunStart(StartCase c, char separator) {
    for (int i = 0; i < 9; ++i) {
        Edit(i)->SetText(c.texts[i]);
        c.texts[i] = Edit(i)->Text();
    }
    LogStart(c);
    SetCheckBoxes(c.checks);
    g_session.boxes.clear();
    g_session.frames = 0;
    g_session.answer = c.answer;
    g_session.frameBudget = c.frameBudget;
    g_session.flips = c.flips;
    g_session.discreteAtStart = Form1->CheckBox4->Checked();

    CallHandler(Form1->Panel1->OnClick);

    CheckBoxesAreKnown(c);
    CheckConversions(c, separator);
    CheckCommittedState();
    if (c.haveALook) {
        // The editor reads the set as the run left it; whatever it says must be known.
        g_session.boxes.clear();
        CallHandler([] { Form1->Button1Click(); });
        Form3->Close();
        CheckBoxesAreKnown(c);
    }
}

// Wakes every frame delay within a millisecond, so a large "Delay" text does not stall
// the fuzzer; the run itself goes on as after any delay.
QTimer* g_wakeTimer = nullptr;

std::string WriteScreenConfig() {
    char path[] = "/tmp/fuzz_run_screen_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    const std::string json =
        "{\"screens\": [{\"name\": \"fuzz\", \"x\": 0, \"y\": 0, \"width\": " + std::to_string(kScreenWidth) +
        ", \"height\": " + std::to_string(kScreenHeight) +
        ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
    close(fd);
    return written ? std::string(path) : std::string();
}

}  // namespace

// The system's font library loses a few allocations once at start-up; they are not
// the program's leaks, which LeakSanitizer still reports.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string config = WriteScreenConfig();
    if (config.empty()) {
        std::fprintf(stderr, "fuzz_run: cannot write the offscreen screen configuration\n");
        std::abort();
    }
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    static int argc = 1;
    static char name[] = "fuzz_run";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (screen != QSize(kScreenWidth, kScreenHeight)) {
        std::fprintf(stderr, "fuzz_run: the offscreen screen is %dx%d, not the small one configured\n", screen.width(),
                     screen.height());
        std::abort();
    }
    InstallKeyboardLatch();
    CreateForms();
    SetMessageBoxHook(OnBox);
    SetFrameObserver(OnFrame);
    g_wakeTimer = new QTimer;
    g_wakeTimer->setInterval(1);
    QObject::connect(g_wakeTimer, &QTimer::timeout, [] { WakeUp(); });
    unlink(config.c_str());
    return 0;
}

// Byte 0: bit 0 chooses the decimal separator (',' or '.'), bits 1-2 the number of
// Starts (1..3). Then per Start: nine field selectors (0 the initial text, 1..127 a
// preset text, 128.. a raw text of up to 16 bytes that follows), the check boxes
// (bits 0..6 = CheckBox1..7, XOR the initial states), an options byte (bits 0-1 the
// answer Yes/No/closed, bits 2-3 the frame budget 1..4, bit 7 "Have a Look") and one
// byte of check boxes to flip after each frame of the budget.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::uint8_t head = in.Byte();
    const char separator = (head & 1) ? ',' : '.';
    const int starts = 1 + ((head >> 1) & 3) % kMaxStartsPerInput;
    rtl::SetDecimalSeparator(separator);
    SimulationState = TSimulationState{};
    Form2->Close();
    Form3->Close();
    g_session.log = std::string("separator '") + separator + "'\n";
    g_wakeTimer->start();
    for (int i = 0; i < starts; ++i) RunStart(ReadStartCase(in), separator);
    g_wakeTimer->stop();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/k_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/readable_number.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/errors.h"
#include "platform/rtl/fpguard.h"
#include "platform/rtl/rounding.h"
#include "state/simulation_state.h"
#include "state/wave_set.h"

namespace {

using raster::TBitmap;
using raster::TCanvas;

// The screen quantities of Form3, taken from its client size at the start of a handler.
struct EditorGeometry {
    int W = 0;  // client width
    int H = 0;  // client height
    int C = 0;  // centre column, standing for k = K0
    int S = 0;  // pixels per 1/sqrt(Alpha) of k
    int B = 0;  // baseline row

    // Row of the reference curve exp(-(x-C)^2/S^2) drawn H/2 tall above the baseline.
    // Needs S > 0.
    int CurveRow(std::int64_t x) const {
        const std::uint64_t distance = static_cast<std::uint64_t>(x >= C ? x - C : C - x);
        const double squared = static_cast<double>(distance * distance);
        const double scale = static_cast<double>(std::int64_t{S} * S);
        return rtl::RoundToInt32((1.2 - std::exp(-squared / scale)) * (H / 2.0));
    }
};

EditorGeometry ReadGeometry(const TForm& form) {
    EditorGeometry g;
    g.W = form.ClientWidth();
    g.H = form.ClientHeight();
    g.C = g.W / 2;
    g.S = g.W / 6;
    g.B = rtl::RoundToInt32((g.H / 2.0) * 1.2);
    return g;
}

// The yellow area, the maroon amplitude profile (width 3) from column 1 to W, and the
// maroon baseline (width 1). A client narrower than 6 pixels (S = 0) has no profile.
void DrawReferencePicture(TCanvas& canvas, const EditorGeometry& g) {
    canvas.Pen.Color = raster::clYellow;
    canvas.Brush.Color = raster::clYellow;
    canvas.Rectangle(0, 0, g.W, g.H);
    canvas.Pen.Color = raster::clMaroon;
    canvas.Pen.Width = 3;
    if (g.W > 0 && g.S > 0) {
        canvas.MoveTo(1, g.CurveRow(1));
        for (int x = 2; x <= g.W; ++x) canvas.LineTo(x, g.CurveRow(x));
    }
    canvas.Pen.Width = 1;
    canvas.MoveTo(1, g.B);
    canvas.LineTo(g.W, g.B);
}

// A vertical line in column x from the baseline up to the reference curve, in the
// current pen.
void DrawColumnLine(TCanvas& canvas, const EditorGeometry& g, int x) {
    canvas.MoveTo(x, g.B);
    canvas.LineTo(x, g.CurveRow(x));
}

// Column of entry j: (sqrt(Alpha)*S)*(WaveK[j]-K0) + C, rounded. A fault (Alpha < 0)
// raises the platform error.
int EntryColumn(const TSimulationState& s, const EditorGeometry& g, int j) {
    const double column = rtl::FpGuarded([&] { return (std::sqrt(s.Alpha) * g.S) * (s.WaveK[j] - s.K0) + g.C; });
    return rtl::RoundToInt32(column);
}

// Why Alpha (the last run's Planck/(Mass*dispersion^2), or its box length with "Left
// Wall") is not positive, in the control panel's words.
std::string AlphaRefusal(const TSimulationState& s) {
    if (!s.RunStarted) return "run the simulation once first";
    std::string cause;
    if (s.Planck == 0)
        cause = "Planck's is 0";
    else if ((s.Mass < 0) != (s.Planck < 0))
        cause = s.Mass < 0 ? "negative Mass" : "negative Planck's";
    else if (s.XZoom < 0)
        cause = "negative X-Zoom";
    const std::string text = "the last run's Alpha is not positive";
    return cause.empty() ? text : text + " (" + cause + ")";
}

// Why a press cannot make an entry, or an empty text when it can.
std::string PressRefusal(const TSimulationState& s, const EditorGeometry& g) {
    if (s.WaveCount >= MaxWaves) return "the set is full (" + rtl::IntToStr(MaxWaves) + " plane waves)";
    if (!(s.Alpha > 0)) return AlphaRefusal(s);
    if (s.Mass == 0) return "the mass is zero";
    if (g.S == 0) return "the window is too narrow";
    return {};
}

// The entry a press in column x makes: k = ((x-C)/S)/sqrt(Alpha) + K0 by the entry
// rule, computed aside; a floating-point fault raises the platform error.
WaveEntry PressedEntry(const TSimulationState& s, const EditorGeometry& g, int x) {
    return rtl::FpGuarded([&] {
        const double k = (static_cast<double>(std::int64_t{x} - g.C) / g.S) / std::sqrt(s.Alpha) + s.K0;
        return WaveEntryOf(s, k, s.Alpha);
    });
}

}  // namespace

void EditorDefine(TSimulationState& s, const KEditorWindow& window) {
    TForm& form = *window.Form3;
    if (window.Marker) window.Marker->Reset();
    form.Show();
    form.SetCaption("Define k=distribution (max. " + rtl::IntToStr(MaxWaves) + " planes).");
    const EditorGeometry g = ReadGeometry(form);
    s.WaveCount = 0;
    TBitmap bitmap(g.W, g.H);
    DrawReferencePicture(bitmap.Canvas(), g);
    form.CopyPicture(bitmap);
    SetScreenCursor(TCursor::crCross);
}

void EditorHaveALook(const TSimulationState& s, const KEditorWindow& window) {
    TForm& form = *window.Form3;
    if (window.Marker) window.Marker->Reset();
    form.Show();
    form.SetCaption(rtl::IntToStr(s.WaveCount) + " plane waves - k-distribution ");
    const EditorGeometry g = ReadGeometry(form);
    TBitmap bitmap(g.W, g.H);
    TCanvas& canvas = bitmap.Canvas();
    DrawReferencePicture(canvas, g);
    const int count = std::min(s.WaveCount, MaxWaves);
    try {
        // Without a profile (S = 0) there is no height to draw an entry to.
        for (int j = 1; g.S > 0 && j <= count; ++j) DrawColumnLine(canvas, g, EntryColumn(s, g, j));
    } catch (...) {
        // What was drawn before the fault stays on the screen.
        form.CopyPicture(bitmap);
        throw;
    }
    form.CopyPicture(bitmap);
}

void EditorMouseDown(TSimulationState& s, const KEditorWindow& window, int x, int y) {
    TForm& form = *window.Form3;
    const EditorGeometry g = ReadGeometry(form);
    const std::string refusal = PressRefusal(s, g);
    if (!refusal.empty()) {
        form.SetCaption("No plane wave added: " + refusal);
        return;
    }
    // A count below zero is an empty set: the press makes entry 1.
    const int n = std::max(s.WaveCount, 0) + 1;
    // The entry is stored first, so that a faulting press neither draws nor counts; on
    // a fault it keeps its earlier values.
    StoreWaveEntry(s, n, PressedEntry(s, g, x));

    TBitmap bitmap(g.W, g.H);
    form.DrawShown(bitmap);
    TCanvas& canvas = bitmap.Canvas();
    DrawCross(canvas, x, y, 2);
    DrawColumnLine(canvas, g, x);
    form.CopyPicture(bitmap);

    s.WaveCount = n;
    form.SetCaption(rtl::IntToStr(n) + " points have been defined");
    if (window.Edit9) window.Edit9->SetText(rtl::IntToStr(n));
}

std::string EditorPointText(const TSimulationState& s, const TForm& form, int x) {
    const EditorGeometry g = ReadGeometry(form);
    const std::string refusal = PressRefusal(s, g);
    if (!refusal.empty()) return "Marker at column " + rtl::IntToStr(x) + ", no plane wave can be added: " + refusal;
    try {
        const WaveEntry entry = PressedEntry(s, g, x);
        return "Marker at k = " + ReadableNumber(entry.K) + ", amplitude " + ReadableNumber(entry.Amp);
    } catch (const rtl::Exception&) {
        return "Marker at column " + rtl::IntToStr(x) + ", where k cannot be computed";
    }
}

std::string EditorDescription(const TSimulationState& s, const TForm& form) {
    const EditorGeometry g = ReadGeometry(form);
    std::string text = "Wave number k across, amplitude up: the profile exp(-(k - K0)^2 Alpha)";
    if (s.Alpha > 0 && g.S > 0)
        text += " about K0 = " + ReadableNumber(s.K0) + ", 1/sqrt(Alpha) = " + ReadableNumber(1 / std::sqrt(s.Alpha)) +
                " every " + rtl::IntToStr(g.S) + " pixels";
    text += ", with a line for each of the " + rtl::IntToStr(std::clamp(s.WaveCount, 0, MaxWaves)) +
            " plane waves in the set. The arrow keys move a marker; Enter or Space adds a plane wave at it.";
    return text;
}

void EditorMouseMove() { SetScreenCursor(TCursor::crCross); }

void EditorOkMouseMove() { SetScreenCursor(TCursor::crDefault); }

void EditorOk(const KEditorWindow& window) {
    window.Form3->Close();
    SetScreenCursor(TCursor::crDefault);
}

void DrawCross(raster::TCanvas& canvas, int X, int Y, int PenWidth) {
    canvas.Pen.Color = raster::clRed;
    canvas.Pen.Width = PenWidth;
    canvas.MoveTo(X - 5, Y - 5);
    canvas.LineTo(X + 5, Y + 5);
    canvas.MoveTo(X - 5, Y + 5);
    canvas.LineTo(X + 5, Y - 5);
}

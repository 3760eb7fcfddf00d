// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The k-distribution editor: Form3's picture of the amplitude profile around K0, the
// mouse presses that append plane waves to the set, and the view of the current set.
// The picture is kept in a backing bitmap, so a repaint shows it again. The handlers
// work on the simulation state their caller passes in.
#include "platform/forms/forms.h"

struct TSimulationState;

// The windows the editor works on: Form3, the control panel's "Number of Plane Waves"
// and Form3's keyboard marker (optional), which presses Form3 as the mouse does.
struct KEditorWindow {
    TForm* Form3 = nullptr;
    TEdit* Edit9 = nullptr;
    TKeyboardMarker* Marker = nullptr;
};

// "Define" and "Have a Look" hide the keyboard marker until the next arrow key.
// "Define": shows Form3, caption "Define k=distribution (max. 1000 planes).", empties
// the set (WaveCount := 0), draws the reference picture, cross-hair cursor.
void EditorDefine(TSimulationState& s, const KEditorWindow& window);
// "Have a Look": shows Form3 with the caption "<WaveCount> plane waves - k-distribution ",
// the reference picture and one line per entry (at most MaxWaves).
void EditorHaveALook(const TSimulationState& s, const KEditorWindow& window);
// A mouse press at client (x, y): appends the entry of column x and writes the count
// into Edit9; a press that cannot make an entry draws and counts nothing and says why
// in the caption.
void EditorMouseDown(TSimulationState& s, const KEditorWindow& window, int x, int y);
// What a press in column x of Form3 would add, for screen readers: "Marker at k = ...,
// amplitude ...", or why no plane wave can be added there.
std::string EditorPointText(const TSimulationState& s, const TForm& form, int x);
// What Form3 shows, for screen readers.
std::string EditorDescription(const TSimulationState& s, const TForm& form);
// The pointer over the client area: cross-hair cursor.
void EditorMouseMove();
// The pointer over "OK": default cursor.
void EditorOkMouseMove();
// "OK": hides Form3, default cursor.
void EditorOk(const KEditorWindow& window);

// A red X of the given pen width centred at (X, Y), arms from (X-5, Y-5) to (X+5, Y+5)
// and from (X-5, Y+5) to (X+5, Y-5). The pen keeps that colour and width.
void DrawCross(raster::TCanvas& canvas, int X, int Y, int PenWidth);

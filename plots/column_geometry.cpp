// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/column_geometry.h"

// Turns column numbers into x by dividing by XZoom and tests x against the walls, using values
// that Of copies from the state, so later changes to the state don't reach an existing geometry.
int ColumnCount(int plotWidth) { return plotWidth < 0 ? 0 : plotWidth + 1; }

ColumnGeometry ColumnGeometry::Of(const TSimulationState& s, bool leftWall) {
    return {s.PlotWidth, s.XZoom, s.RightWallX, s.LeftWallX, leftWall};
}

// PlotWidth / 2 is an integer division: for 601 it gives 300, so column 300 lies at x = 0.
double ColumnGeometry::FreeX(int i) const { return (i - PlotWidth / 2) / XZoom; }

double ColumnGeometry::WallX(int i) const { return i / XZoom; }

double ColumnGeometry::WallOffset(int i) const { return i / XZoom - RightWallX; }

bool ColumnGeometry::OutsideForDensity(double x) const { return x > RightWallX || (LeftWall && x < LeftWallX); }

bool ColumnGeometry::OutsideForRealPart(double x) const { return x >= RightWallX || (LeftWall && x <= LeftWallX); }

bool ColumnGeometry::OutsideFor(Curve curve, double x) const {
    switch (curve) {
        case Curve::P:
        case Curve::Im: return OutsideForDensity(x);
        case Curve::Re: return OutsideForRealPart(x);
    }
    NoSuchCurve();
}

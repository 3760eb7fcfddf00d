// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/literal_sums.h"

#include <cmath>

#include "platform/rtl/fpguard.h"
#include "plots/column_split.h"
#include "plots/plot_canvas.h"

namespace wave_sums {
namespace {

ColumnSum WallColumn(const SumInputs& in, const FrameTerms& terms, int i) {
    const double u = WallColumnOffset(in, i);
    ColumnSum sum;
    for (std::size_t j = 0; j < terms.CosAmp.size(); ++j) {
        const double s = std::sin(u * in.K[j]);
        sum.Re += s * terms.CosAmp[j];
        sum.Im += s * terms.SinAmp[j];
    }
    return sum;
}

void StoreColumn(WaveColumnSums& sums, int i, ColumnSum sum) {
    sums.Re[i] = sum.Re;
    sums.Im[i] = sum.Im;
}

}  // namespace

bool OutsideBox(double x, double right, double left, bool leftWall) {
    return x > right || (leftWall && x < left);
}

double FreeColumnX(const SumInputs& in, int i) {
    return (i - in.PlotWidth / 2) / in.XZoom;
}

double WallColumnOffset(const SumInputs& in, int i) {
    return i / in.XZoom - in.RightWallX;
}

ColumnSum FreeColumn(const SumInputs& in, const FrameTerms& terms, int i) {
    const double x = FreeColumnX(in, i);
    ColumnSum sum;
    for (std::size_t j = 0; j < terms.OmegaT.size(); ++j) {
        const double phi = terms.OmegaT[j] - in.K[j] * x;
        double sinPhi;
        double cosPhi;
        sincos(phi, &sinPhi, &cosPhi);
        sum.Re += in.Amp[j] * cosPhi;
        sum.Im += in.Amp[j] * sinPhi;
    }
    return sum;
}

ColumnSum WallColumnOrZero(const SumInputs& in, const FrameTerms& terms, int i) {
    if (OutsideBox(i / in.XZoom, in.RightWallX, in.LeftWallX, in.LeftWall)) return {};
    return WallColumn(in, terms, i);
}

void FreeTerms(const SumInputs& in, FrameTerms& terms) {
    const std::size_t n = in.K.size();
    terms.OmegaT.resize(n);
    for (std::size_t j = 0; j < n; ++j) terms.OmegaT[j] = in.Omega[j] * in.SimTime;
}

void WallTerms(const SumInputs& in, FrameTerms& terms) {
    const int columns = ColumnCount(in.PlotWidth);
    terms.Inside.clear();
    for (int i = 0; i < columns; ++i)
        if (!OutsideBox(i / in.XZoom, in.RightWallX, in.LeftWallX, in.LeftWall)) terms.Inside.push_back(i);
    // The offset is formed once per frame, whether or not a column lies in the box.
    double c = (in.PlotWidth / 4) / in.XZoom - in.RightWallX;
    rtl::Observe(c);
    const std::size_t n = terms.Inside.empty() ? 0 : in.K.size();
    terms.CosAmp.resize(n);
    terms.SinAmp.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double theta = in.Omega[j] * in.SimTime + in.K[j] * c;
        double sinTheta;
        double cosTheta;
        sincos(theta, &sinTheta, &cosTheta);
        terms.CosAmp[j] = cosTheta * in.Amp[j];
        terms.SinAmp[j] = sinTheta * in.Amp[j];
    }
}

int LiteralFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums) {
    const int columns = ColumnCount(in.PlotWidth);
    return ForHalves(columns, static_cast<long>(terms.OmegaT.size()), [&](int first, int last) {
        for (int i = first; i < last; ++i) StoreColumn(sums, i, FreeColumn(in, terms, i));
    });
}

int LiteralWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums) {
    const std::vector<int>& inside = terms.Inside;
    return ForHalves(static_cast<int>(inside.size()), static_cast<long>(terms.CosAmp.size()),
                     [&](int first, int last) {
                         for (int idx = first; idx < last; ++idx)
                             StoreColumn(sums, inside[idx], WallColumn(in, terms, inside[idx]));
                     });
}

}  // namespace wave_sums

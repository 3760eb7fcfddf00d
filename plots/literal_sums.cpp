// SPDX-License-Identifier: GPL-3.0-or-later
#include "plots/literal_sums.h"

#include <cmath>

#include "platform/rtl/fpguard.h"
#include "plots/column_split.h"

namespace wave_sums {
namespace {

ColumnSum WallColumn(const SumInputs& in, const FrameTerms& terms, int i) {
    const double u = in.Geometry.WallOffset(i);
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

// One sum alone at column i, as the routine that forms only that sum computes it;
// trig is cos (the real sum) or sin (the imaginary sum).
template <class Trig>
double FreePart(const SumInputs& in, const FrameTerms& terms, int i, Trig trig) {
    const double x = in.Geometry.FreeX(i);
    double sum = 0;
    for (std::size_t j = 0; j < terms.OmegaT.size(); ++j) sum += in.Amp[j] * trig(terms.OmegaT[j] - in.K[j] * x);
    return sum;
}

// One wall sum alone at column i: weights are cos(theta_j) A_j or sin(theta_j) A_j.
double WallPart(const SumInputs& in, const std::vector<double>& weights, int i) {
    const double u = in.Geometry.WallOffset(i);
    double sum = 0;
    for (std::size_t j = 0; j < weights.size(); ++j) sum += std::sin(u * in.K[j]) * weights[j];
    return sum;
}

template <class Part>
int PartFaults(Part part) {
    return FaultsOf([&] {
        double value = part();
        rtl::Observe(value);
    });
}

// The faults each curve's routine meets at a column where the sums raised one.
CurveFlags FreeColumnFaults(const SumInputs& in, const FrameTerms& terms, int i) {
    const int re = PartFaults([&] { return FreePart(in, terms, i, [](double phi) { return std::cos(phi); }); });
    const int im = PartFaults([&] { return FreePart(in, terms, i, [](double phi) { return std::sin(phi); }); });
    return FromParts(re, im);
}

// At the wall columns (inside the box of the density, outside that of the real part)
// the real part's routine sums nothing: a curve sums only inside its own box.
CurveFlags WallColumnFaults(const SumInputs& in, const FrameTerms& terms, int i) {
    const double x = in.Geometry.WallX(i);
    const int re = PartFaults([&] { return WallPart(in, terms.CosAmp, i); });
    const int im = PartFaults([&] { return WallPart(in, terms.SinAmp, i); });
    CurveFlags flags = FromParts(re, im);
    for (Curve curve : kCurves)
        if (in.Geometry.OutsideFor(curve, x)) flags[curve] = 0;
    return flags;
}

// Computes column(k) for k in [0, count), split as ForHalves splits it, and records
// at each column that raised a fault what faults(k) gives. Each thread clears its flags
// after a fault, so what remains in them afterwards (nothing, as every column is
// tested) goes to every curve.
template <class Column, class Faults>
SumFaults ColumnsWithFaults(int count, long termCount, Column column, Faults faults) {
    std::vector<SumFaults::Column> found[2];
    const int workerFlags = ForHalves(count, termCount, [&](int first, int last) {
        std::vector<SumFaults::Column>& mine = found[first == 0 ? 0 : 1];
        rtl::ClearFpFaults();
        for (int k = first; k < last; ++k) {
            const int index = column(k);
            asm volatile("" : : : "memory");
            if (rtl::TestFpFaults() != 0) mine.push_back({index, faults(index)});
        }
    });
    SumFaults result;
    result.Always = workerFlags | rtl::TestFpFaults();
    rtl::ClearFpFaults();
    result.Columns = std::move(found[0]);
    result.Columns.insert(result.Columns.end(), found[1].begin(), found[1].end());
    return result;
}

// The box tests of every column, one by one, for a frame where they raised a fault.
std::vector<SumFaults::Column> BoxTestFaults(const ColumnGeometry& g) {
    std::vector<SumFaults::Column> found;
    for (int i = 0; i < g.Columns(); ++i) {
        CurveFlags flags{};
        int any = 0;
        for (Curve curve : kCurves) any |= flags[curve] = PartFaults([&] { return g.OutsideFor(curve, g.WallX(i)); });
        if (any != 0) found.push_back({i, flags});
    }
    return found;
}

// The last column the curve's routine sums: the last inside its own box.
int LastInsideOf(Curve curve, int lastInsideForDensity, int lastInsideForRealPart) {
    switch (curve) {
        case Curve::P:
        case Curve::Im: return lastInsideForDensity;
        case Curve::Re: return lastInsideForRealPart;
    }
    NoSuchCurve();
}

}  // namespace

ColumnSum FreeColumn(const SumInputs& in, const FrameTerms& terms, int i) {
    const double x = in.Geometry.FreeX(i);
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
    if (in.Geometry.OutsideForDensity(in.Geometry.WallX(i))) return {};
    return WallColumn(in, terms, i);
}

// Every curve's routine forms w_j t at every column it computes.
SumFaults FreeTerms(const SumInputs& in, FrameTerms& terms) {
    const std::size_t n = in.K.size();
    terms.OmegaT.resize(n);
    SumFaults faults;
    faults.Terms = SameForAll(FaultsOf([&] {
        for (std::size_t j = 0; j < n; ++j) terms.OmegaT[j] = in.Omega[j] * in.SimTime;
    }));
    faults.LastSummed = SameForAll(in.Geometry.Columns() - 1);
    return faults;
}

// Every curve's routine tests every column against its box and forms the offset c; it
// forms theta_j and sin, cos theta_j where it sums a column, and of the two weights
// only those of its own sums.
SumFaults WallTerms(const SumInputs& in, FrameTerms& terms) {
    const ColumnGeometry& g = in.Geometry;
    SumFaults faults;
    int lastInsideForRealPart = -1;
    terms.Inside.clear();
    const int boxFlags = FaultsOf([&] {
        for (int i = 0; i < g.Columns(); ++i) {
            const double x = g.WallX(i);
            if (!g.OutsideForDensity(x)) terms.Inside.push_back(i);
            if (!g.OutsideForRealPart(x)) lastInsideForRealPart = i;
        }
    });
    if (boxFlags != 0) faults.Columns = BoxTestFaults(g);
    double c = 0;
    faults.Always = FaultsOf([&] {
        c = (g.PlotWidth / 4) / g.XZoom - g.RightWallX;
        rtl::Observe(c);
    });
    const std::size_t n = terms.Inside.empty() ? 0 : in.K.size();
    terms.CosAmp.resize(n);
    terms.SinAmp.resize(n);
    const int phaseFlags = FaultsOf([&] {
        for (std::size_t j = 0; j < n; ++j)
            sincos(in.Omega[j] * in.SimTime + in.K[j] * c, &terms.SinAmp[j], &terms.CosAmp[j]);
    });
    const int cosFlags = FaultsOf([&] {
        for (std::size_t j = 0; j < n; ++j) terms.CosAmp[j] = terms.CosAmp[j] * in.Amp[j];
    });
    const int sinFlags = FaultsOf([&] {
        for (std::size_t j = 0; j < n; ++j) terms.SinAmp[j] = terms.SinAmp[j] * in.Amp[j];
    });
    faults.Terms = FromParts(phaseFlags | cosFlags, phaseFlags | sinFlags);
    const int lastInside = terms.Inside.empty() ? -1 : terms.Inside.back();
    for (Curve curve : kCurves) faults.LastSummed[curve] = LastInsideOf(curve, lastInside, lastInsideForRealPart);
    return faults;
}

SumFaults LiteralFreeSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums) {
    return ColumnsWithFaults(
        in.Geometry.Columns(), static_cast<long>(terms.OmegaT.size()),
        [&](int i) {
            StoreColumn(sums, i, FreeColumn(in, terms, i));
            return i;
        },
        [&](int i) { return FreeColumnFaults(in, terms, i); });
}

SumFaults LiteralWallSums(const SumInputs& in, const FrameTerms& terms, WaveColumnSums& sums) {
    const std::vector<int>& inside = terms.Inside;
    return ColumnsWithFaults(
        static_cast<int>(inside.size()), static_cast<long>(terms.CosAmp.size()),
        [&](int k) {
            StoreColumn(sums, inside[k], WallColumn(in, terms, inside[k]));
            return inside[k];
        },
        [&](int i) { return WallColumnFaults(in, terms, i); });
}

}  // namespace wave_sums

#include "plots/wave_plots.h"

#include "plots/wave_sums.h"

namespace {

// The curve's value from a column's two sums: P = Re^2 + Im^2, or one of the parts.
void FillFromSums(Curve curve, const WaveColumnSums& sums, std::vector<double>& out) {
    const std::size_t columns = sums.Re.size();
    out.resize(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        const double re = sums.Re[i];
        const double im = sums.Im[i];
        switch (curve) {
            case Curve::P: out[i] = re * re + im * im; break;
            case Curve::Im: out[i] = im; break;
            case Curve::Re: out[i] = re; break;
        }
    }
}

}  // namespace

void WavesValues(Curve curve, const PlotSwitches&, std::vector<double>& out) {
    FillFromSums(curve, FreeWaveSums(), out);
}

void WallWavesValues(Curve curve, const PlotSwitches& switches, std::vector<double>& out) {
    FillFromSums(curve, WallWaveSums(switches.LeftWall), out);
    if (curve != Curve::Re) return;
    // The real part is also 0 on the wall columns themselves.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (OutsideBoxForRealPart(WallColumnX(static_cast<int>(i)), switches.LeftWall)) out[i] = 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arrays of doubles aligned for the widest vector the phase-rotation kernels load: one
// group of columns, kGroup doubles (64 bytes). Plain C++ aligned allocation, so that a
// build with Highway's headers alone (the browser's) needs none of its library.
#include <cstddef>
#include <memory>
#include <new>

#include "compute/phase_rotation.h"

namespace phase_rotation {

inline constexpr std::align_val_t kVectorAlignment{kGroup * sizeof(double)};

struct AlignedDelete {
    void operator()(double* p) const { ::operator delete[](p, kVectorAlignment); }
};
using AlignedDoubles = std::unique_ptr<double[], AlignedDelete>;

// count uninitialised doubles; throws std::bad_alloc when they cannot be had.
inline AlignedDoubles AllocateAlignedDoubles(std::size_t count) {
    return AlignedDoubles(static_cast<double*>(::operator new[](count * sizeof(double), kVectorAlignment)));
}

}  // namespace phase_rotation

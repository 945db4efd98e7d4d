// SPDX-License-Identifier: MIT
// Temme's uniform asymptotic expansion of the incomplete gamma ratios;
// internal to the library.
#ifndef CHISQ_UNIFORM_EXPANSION_H
#define CHISQ_UNIFORM_EXPANSION_H

#include "chisq/precise/gamma_prefactor.h"

namespace chisq::detail {

// Shapes from which the expansion serves, and how far from the transition
// z = a: |z / a - 1| <= kUniformWidth, and at the whole and half shapes to
// 100, whose sums over k are tabulated as one polynomial in eta, z / a from
// kWideBelow to kWideAbove.
constexpr double kUniformShape = 20.0;
constexpr double kUniformWidth = 0.4;
constexpr double kWideBelow = 0.45;
constexpr double kWideAbove = 2.0;

// Whether the expansion serves the shape a at z: where it does, it costs
// less than the continued fraction's or the series' terms.
// shape = ShapeIndex(a).
inline bool UniformServes(double a, double z, int shape) {
  if (!(a >= kUniformShape))
    return false;
  if (shape > 0)
    return z >= kWideBelow * a && z <= kWideAbove * a;
  return z >= a - kUniformWidth * a && z <= a + kUniformWidth * a;
}

// P(a, z) where lower (z < a), Q(a, z) otherwise, given e = a phi(z / a),
// phi(lambda) = lambda - 1 - ln lambda, m = 1 / sqrt(2 pi a) and shape =
// ShapeIndex(a), where UniformServes(a, z, shape).
Scaled UniformExpansion(double a, DoubleDouble e, double m, bool lower,
                        int shape);

} // namespace chisq::detail

#endif

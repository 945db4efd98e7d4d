// SPDX-License-Identifier: MIT
// The terms of the noncentral chi-square distribution's Poisson mixture and
// the mixture's sums; internal to the library.
#ifndef CHISQ_NONCENTRAL_TERMS_H
#define CHISQ_NONCENTRAL_TERMS_H

#include "chisq/precise/gamma_prefactor.h"

namespace chisq::detail {

// z^b e^-z / Gamma(b + 1) at the exact shape b = a + i (a > 0, i a whole
// number >= 0), z = x / 2, x > 0 finite: a + i rounds where a is not whole,
// and the rounding's share of the exponent, (a + i - b) (ln z -
// psi(b + 1)), is put back.
Scaled ShiftedFactor(double a, double i, double x);

// The chi-square density of 2 (a + i) degrees of freedom at x, z^(b - 1)
// e^-z / (2 Gamma(b)), b = a + i exact as above.
Scaled ShiftedDensity(double a, double i, double x);

// The Poisson weight e^-mu mu^i / i!, mu = lambda / 2, for a whole i >= 0
// and finite lambda > 0.
Scaled PoissonWeight(double i, double lambda);

// The Poisson weight e^-mu mu^j / Gamma(j + 1) at a real j > 0 given in
// double-double, its low part's share put back as for ShiftedFactor.
Scaled PoissonWeightAt(DoubleDouble j, double lambda);

// The Poisson distribution's lower tail P(J <= i) (lower) or its upper one
// P(J > i), mean lambda / 2: Q(i + 1, mu) and P(i + 1, mu); the weight of
// i + 1, which comes with them, in *next.
Scaled PoissonTail(double i, double lambda, bool lower, Scaled *next);

// k ln 2 in double-double for a whole k below 2^21 in magnitude: ln 2's
// first part has its low 21 bits zero, so that k times it is exact.
inline DoubleDouble TimesLn2(double k) {
  return FastTwoSum(k * 0x1.62e42feep-1, k * 0x1.a39ef35793c76p-33);
}

// sum 2^(600 shift) exp(-unit) as a Scaled whose factor is in [1/2, 1), its
// binary exponent moved into the exponent (a sum that is not positive and
// finite, or an infinite unit, as it is): ValueOf takes the factor to be
// near 1, and a large one times an exp that underflows would lose its
// digits.
Scaled Fold(double sum, DoubleDouble unit, int shift);

// s with its factor in [1/2, 1), so that products of factors stay within
// the doubles and ln of the factor is small.
Scaled Fold(const Scaled &s);

// The noncentral distribution's lower tail (lower) or upper one at x, each
// summed as its own mixture of positive terms, for finite x > 0, v > 0 and
// finite lambda >= 0 (the central tail at 0).
Scaled NoncentralTailSum(double x, double v, double lambda, bool lower);

// Its density at finite x > 0 (the central one at lambda = 0).
Scaled NoncentralDensitySum(double x, double v, double lambda);

// The same three by the trapezoidal rule over the Poisson index, where the
// terms are smooth over many indices (noncentral_trapezoid.cpp): false
// where the rule does not serve, and the sum above is taken instead.
bool TrapezoidTail(double x, double v, double lambda, bool lower, Scaled *sum);
bool TrapezoidDensity(double x, double v, double lambda, Scaled *sum);

// The tails (lower or not) and the density by the saddlepoint, where the
// mixture peaks beyond every sum's reach (noncentral_saddlepoint.cpp).
Scaled SaddlepointTail(double x, double v, double lambda, bool lower);
Scaled SaddlepointDensity(double x, double v, double lambda);

// The central tail P(a, z) (lower) or Q(a, z) at x = 2 z, a > 0.
Scaled CentralTail(double a, double x, bool lower);

} // namespace chisq::detail

#endif

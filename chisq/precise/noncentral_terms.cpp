// SPDX-License-Identifier: MIT
// The terms of the noncentral chi-square distribution's Poisson mixture:
// the gamma prefactor z^b e^-z / Gamma(b + 1) and the chi-square density at
// shapes a + i that a double does not hold, the Poisson weights and the
// Poisson tails, the last as the incomplete gamma ratios at whole shapes
// (DLMF 8.4.10). A shape a + i rounded to b moves ln of the prefactor by
// (a + i - b) (ln z - psi(b + 1)), to first order; its second order is below
// 2^-100 of it, and psi is needed to a few digits only: Stirling's series
// for psi (DLMF 5.11.2) from 10 up, the recurrence psi(y) = psi(y + 1) -
// 1 / y below.
#include "chisq/precise/noncentral_terms.h"

#include "chisq/precise/gamma_ratios.h"

#include <cmath>

namespace chisq::detail {

namespace {

// psi(y) for y >= 1, within 1e-13.
double Digamma(double y) {
  double shift = 0.0;
  for (; y < 10.0; y += 1.0)
    shift -= 1.0 / y;
  const double r = 1.0 / (y * y);
  return shift + std::log(y) - 0.5 / y -
         r * (1.0 / 12.0 - r * (1.0 / 120.0 - r * (1.0 / 252.0)));
}

// The value s times exp(c), c small, with c folded into the exponent.
Scaled Times(Scaled s, double c) { return {s.m, Add(s.e, -c)}; }

} // namespace

Scaled Fold(double sum, DoubleDouble unit, int shift) {
  if (!(sum > 0.0) || std::isinf(sum) || !std::isfinite(unit.hi))
    return {sum, unit};
  int exponent;
  const double m = std::frexp(sum, &exponent);
  return {m, Subtract(unit, TimesLn2(600.0 * shift + exponent))};
}

Scaled Fold(const Scaled &s) { return Fold(s.m, s.e, 0); }

Scaled ShiftedFactor(double a, double i, double x) {
  const DoubleDouble b = TwoSum(a, i);
  const Scaled factor = Prefactor(b.hi, x).factor;
  if (b.lo == 0.0 || std::isinf(factor.e.hi))
    return factor;
  const double log_z = std::log(x) - 0.6931471805599453;
  return Times(factor, b.lo * (log_z - Digamma(b.hi + 1.0)));
}

Scaled ShiftedDensity(double a, double i, double x) {
  const DoubleDouble b = TwoSum(a, i);
  const Scaled density = DensityOf(Prefactor(b.hi, x));
  if (b.lo == 0.0 || std::isinf(density.e.hi))
    return density;
  const double log_z = std::log(x) - 0.6931471805599453;
  return Times(density, b.lo * (log_z - Digamma(b.hi)));
}

Scaled PoissonWeight(double i, double lambda) {
  if (i == 0.0)
    return {1.0, {0.5 * lambda, 0.0}};
  return Prefactor(i, lambda).factor;
}

Scaled PoissonWeightAt(DoubleDouble j, double lambda) {
  const Scaled w = Prefactor(j.hi, lambda).factor;
  if (j.lo == 0.0 || std::isinf(w.e.hi))
    return w;
  const double log_mu = std::log(lambda) - 0.6931471805599453;
  return Times(w, j.lo * (log_mu - Digamma(j.hi + 1.0)));
}

Scaled CentralTail(double a, double x, bool lower) {
  const Ratio r = SmallerRatio(a, x, Prefactor(a, x));
  if (r.lower == lower)
    return r.value;
  return {1.0 - ValueOf(r.value), {0.0, 0.0}};
}

Scaled PoissonTail(double i, double lambda, bool lower, Scaled *next) {
  // P(J <= i) = Q(i + 1, mu), P(J > i) = P(i + 1, mu).
  const GammaPrefactor prefactor = Prefactor(i + 1.0, lambda);
  *next = prefactor.factor;
  const Ratio r = SmallerRatio(i + 1.0, lambda, prefactor);
  if (r.lower != lower)
    return r.value;
  return {1.0 - ValueOf(r.value), {0.0, 0.0}};
}

} // namespace chisq::detail

// SPDX-License-Identifier: MIT
// The noncentral chi-square distribution's Poisson mixtures for large
// noncentrality by the trapezoidal rule over the Poisson index. The terms
// w_j T(a + j) (T a central tail, P or Q, or the central density; w_j =
// e^-mu mu^j / Gamma(j + 1)) continue to an analytic function F(j) of real
// j, and sum_j F(j) = h sum_k F(j_0 + k h) + sum_(m != 0) Fhat(2 pi m / h)
// e^(...) by Poisson's summation formula (DLMF 1.8.14): where F is smooth
// over s indices, locally a Gaussian of standard deviation s (its log's
// curvature is -psi'(j + 1) - ... >= -1 / (j + 1) near the peak), the
// aliased terms are about exp(-2 pi^2 s^2 / h^2) of the sum, below 2^-110
// for h <= s / 2 (J. A. C. Weideman and L. N. Trefethen, "The exponentially
// convergent trapezoidal rule", SIAM Review 56, 2014). With s near
// sqrt(mu) in the body, the rule takes some 40 terms where the plain sum
// takes thousands.
//
// The grid puts the central shapes b_k = a + j_k on exact doubles (whole
// multiples of a power of two h), so that every central tail is at its
// exact shape; j_k = b_k - a is then carried in double-double into the
// Poisson weight. Each tail is summed by itself, every term positive.
#include "chisq/precise/noncentral_terms.h"

#include "chisq/precise/tails.h"

#include <cfloat>
#include <cmath>

namespace chisq::detail {

namespace {

// The rule serves where the terms' smoothness s is at least this: below,
// the plain sums are as fast.
constexpr double kLeastScale = 64.0;

// Terms beyond the largest on either side, at most.
constexpr int kMaxNodes = 48;

// A side's walk stops once its terms fall below this share of the sum.
constexpr double kTolerance = 0x1p-58;

// The peak of the density's terms, where mu z / ((j + 1) (a + j)) = 1.
double DensityPeak(double a, double z, double mu) {
  const double c = mu * z;
  const double b = a - 1.0;
  const double s = std::sqrt(c);
  if (!(s > 0.0))
    return 0.0;
  const double t = b / s;
  const double r = std::hypot(t, 2.0);
  return (b < 0.0 ? 0.5 * s * (r - t) : 2.0 * s / (t + r)) - 1.0;
}

// The mixture's term at the shape b: w_(b - a) times the central tail
// (lower or not) or, for tail false, the central density.
Scaled Term(double a, double b, double x, double lambda, bool tail,
            bool lower) {
  const Scaled w = PoissonWeightAt(TwoSum(b, -a), lambda);
  const Scaled t = tail ? CentralTail(b, x, lower) : DensityOf(Prefactor(b, x));
  return {w.m * t.m, Add(w.e, t.e)};
}

// h sum_k F(j_0 + k h) around the peak c; false where the grid would leave
// j > 0 with terms that count, or take too many of them, or h is below the
// doubles' spacing at the shapes.
bool Rule(double x, double v, double lambda, double c, bool tail, bool lower,
          Scaled *sum) {
  const double a = Shape(v);
  const double s = std::sqrt(c + 1.0);
  if (!(s >= kLeastScale) || !std::isfinite(c))
    return false;
  // h the power of two at most s / 2.
  int e;
  std::frexp(0.5 * s, &e);
  const double h = std::ldexp(1.0, e - 1);
  const double b0 = h * std::nearbyint((a + c) / h);
  if (!(h >= 4.0 * b0 * DBL_EPSILON) || b0 - a <= 0.0)
    return false;
  const Scaled first = Term(a, b0, x, lambda, tail, lower);
  if (!(first.m > 0.0))
    return false;
  double total = first.m;
  for (int side = -1; side <= 1; side += 2) {
    double last = first.m;
    for (int k = 1;; ++k) {
      if (k > kMaxNodes)
        return false;
      const double b = b0 + side * k * h;
      if (b - a <= 0.0)
        return false;
      const Scaled t = Term(a, b, x, lambda, tail, lower);
      const double term = ValueOf({t.m, Subtract(t.e, first.e)});
      total += term;
      if (!(total < DBL_MAX)) // a start far from the peak
        return false;
      if (term < kTolerance * total && term < last)
        break;
      last = term;
    }
  }
  *sum = Fold(h * total, first.e, 0);
  return true;
}

} // namespace

bool TrapezoidTail(double x, double v, double lambda, bool lower, Scaled *sum) {
  const double a = Shape(v), z = 0.5 * x, mu = 0.5 * lambda;
  // The lower tail's terms peak below both mu and the density's peak, the
  // upper's above both.
  const double d = DensityPeak(a, z, mu);
  const double c = lower ? std::fmin(mu, d) : std::fmax(mu, d);
  return Rule(x, v, lambda, std::fmax(c, 0.0), true, lower, sum);
}

bool TrapezoidDensity(double x, double v, double lambda, Scaled *sum) {
  const double a = Shape(v), z = 0.5 * x, mu = 0.5 * lambda;
  return Rule(x, v, lambda, std::fmax(DensityPeak(a, z, mu), 0.0), false, false,
              sum);
}

} // namespace chisq::detail

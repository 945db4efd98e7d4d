// SPDX-License-Identifier: MIT
// The noncentral chi-square distribution where its Poisson mixture peaks
// beyond the reach of every sum (noncentrality or lambda x past about 1e30):
// the saddlepoint approximation of H. E. Daniels (Ann. Math. Statist. 25,
// 1954) for the density and of R. Lugannani and S. Rice (Adv. Appl. Prob.
// 12, 1980) for the tails, whose relative error falls as 1 / (v + lambda),
// below 1e-25 there. The cumulant generating function K(s) = -(v/2) ln(1 -
// 2s) + lambda s / (1 - 2s) has its saddlepoint K'(s) = x at u = 1 / (1 -
// 2s) = 2x / (v + sqrt(v^2 + 4 lambda x)), and with t = u - 1
//   w^2 = 2 (s x - K(s)) = v (t - ln(1 + t)) + lambda t^2,
//   r = s sqrt(K''(s)) = t sqrt((v + 2 lambda u) / 2),
//   Q(x) ~ Phi_c(w) + phi(w) (1 / r - 1 / w),
//   f(x) ~ exp(-w^2 / 2) / sqrt(2 pi (2 v u^2 + 4 lambda u^3)),
// each term without cancellation: t from x - v - lambda = t (v + lambda (u +
// 1)), the difference 1 / r - 1 / w by its limit -(v + 3 lambda) / (6
// (v/2 + lambda)^(3/2)) within 1e-6 of the mean, and the smaller tail as
// phi(w) times Mills' ratio Phi_c(w) / phi(w) plus that difference, its
// exponent kept apart.
#include "chisq/precise/noncentral_terms.h"

#include <cmath>

namespace chisq::detail {

namespace {

constexpr double kLogSqrt2Pi = 0.91893853320467274;
constexpr double kSqrtHalfPi = 1.2533141373155003; // sqrt(pi / 2)

struct Saddle {
  double w, correction; // w and 1 / r - 1 / w
  double inverse_r;     // 1 / |r|, 0 within 1e-6 of the mean
  double log_curvature; // ln K''(s)
  double half_w2;       // w^2 / 2
};

Saddle At(double x, double v, double lambda) {
  // Near the top of the range x, v and lambda are taken divided by k = 16,
  // which leaves u and t as they are and scales w^2 by k, r by sqrt(k), so
  // that no sum of them overflows; an x so small that x / k would lose its
  // digits gives u and ln u from itself.
  const bool scaled = std::fmax(x, std::fmax(v, lambda)) > 0x1p1000;
  const double k = scaled ? 16.0 : 1.0;
  const double given = x;
  if (scaled) {
    x /= k;
    v /= k;
    lambda /= k;
  }
  const bool tiny = scaled && given < 0x1p-1000;
  // u = x / ((v + sqrt(v^2 + 4 lambda x)) / 2), the root's square root
  // apart, and ln u from the logarithms where u may underflow.
  const double root_x = tiny ? std::sqrt(given) / std::sqrt(k) : std::sqrt(x);
  const double half =
      0.5 * v + 0.5 * std::hypot(v, 2.0 * std::sqrt(lambda) * root_x);
  const double u = tiny ? given / half / k : x / half;
  const double log_u = tiny ? (std::log(given) - std::log(k)) - std::log(half)
                            : std::log(x) - std::log(half);
  // x - v - lambda, the distance from the mean, with x - v exact: near the
  // mean, v + lambda past 1e20, a rounded x - v would move it by a unit of
  // x, where the tails turn on a part in 1e10 of it.
  const DoubleDouble xv = TwoSum(x, -v);
  const double t = ((xv.hi - lambda) + xv.lo) / (v + lambda * (u + 1.0));
  // t - ln(1 + t), by its series near 0.
  double phi;
  if (std::fabs(t) < 0.01) {
    double term = t * t, sum = 0.0;
    for (int n = 2; n < 14; ++n, term *= -t)
      sum += term / n;
    phi = sum;
  } else {
    phi = t - log_u;
  }
  const double w2 = (v * phi + lambda * t * t) * k;
  const double w = std::copysign(std::sqrt(w2), t);
  const double a = 0.5 * v + lambda;
  const double root_k = std::sqrt(k);
  double correction, inverse_r = 0.0;
  if (std::fabs(t) < 1e-6) {
    correction = -(v + 3.0 * lambda) / (6.0 * a * std::sqrt(a) * root_k);
  } else {
    inverse_r = 1.0 / (std::fabs(t) * std::sqrt(0.5 * v + lambda * u) * root_k);
    correction = std::copysign(inverse_r, t) - 1.0 / w;
  }
  const double log_curvature =
      2.0 * log_u + std::log(2.0 * v + 4.0 * lambda * u) + std::log(k);
  return {w, correction, inverse_r, log_curvature, 0.5 * w2};
}

// Phi_c(y) / phi(y) for y >= 0: from erfc up to 26, where exp(y^2 / 2) is
// finite, and by its asymptotic series beyond (DLMF 7.12.1).
double Mills(double y) {
  if (y <= 26.0)
    return kSqrtHalfPi * std::erfc(y * 0.7071067811865476) *
           std::exp(0.5 * y * y);
  const double r = 1.0 / (y * y);
  return (1.0 - r * (1.0 - r * (3.0 - r * (15.0 - r * 105.0)))) / y;
}

// Phi_c(y) / phi(y) - 1 / y for y > 0, which the smaller tail adds to
// 1 / |r|: its series past 26 without the leading 1 / y, which would cancel.
double MillsLessInverse(double y) {
  if (y <= 26.0)
    return Mills(y) - 1.0 / y;
  const double r = 1.0 / (y * y);
  return -r * (1.0 - r * (3.0 - r * (15.0 - r * 105.0))) / y;
}

// The smaller tail's factor beside phi(w).
double SmallerFactor(const Saddle &s) {
  if (s.inverse_r == 0.0) // near the mean
    return Mills(std::fabs(s.w)) + (s.w < 0.0 ? -s.correction : s.correction);
  return MillsLessInverse(std::fabs(s.w)) + s.inverse_r;
}

} // namespace

Scaled SaddlepointTail(double x, double v, double lambda, bool lower) {
  const Saddle s = At(x, v, lambda);
  // The tail on the side of w's sign is the smaller: phi(w) (M(|w|) +- c).
  const bool smaller = lower == (s.w < 0.0);
  const Scaled small = {SmallerFactor(s), {s.half_w2 + kLogSqrt2Pi, 0.0}};
  if (smaller)
    return small;
  return {1.0 - ValueOf(small), {0.0, 0.0}};
}

Scaled SaddlepointDensity(double x, double v, double lambda) {
  const Saddle s = At(x, v, lambda);
  return {1.0, {s.half_w2 + kLogSqrt2Pi + 0.5 * s.log_curvature, 0.0}};
}

} // namespace chisq::detail

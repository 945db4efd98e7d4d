// SPDX-License-Identifier: MIT
// The noncentral chi-square density as the Poisson mixture of central
// densities, f(x) = sum_j w_j f_(v + 2j)(x) (P. B. Patnaik, Biometrika 36,
// 1949; in Bessel's form, (1/2) e^(-(x + lambda)/2) (x / lambda)^(v/4 - 1/2)
// I_(v/2 - 1)(sqrt(lambda x)), DLMF 10.25.2 term by term). Successive terms
// differ by the factor mu z / ((j + 1) (a + j)), a = v / 2, z = x / 2, mu =
// lambda / 2: the sum starts at its largest term, where that factor is 1,
// taken at the exact shape a + j (noncentral_terms.cpp), and runs outward
// both ways by products alone, each side until a geometric series bounds
// the rest below a quarter of a unit.
#include "chisq/chisq.h"

#include "chisq/precise/noncentral_terms.h"
#include "chisq/precise/tails.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace chisq {

namespace detail {

namespace {

constexpr double kTolerance = 0x1p-56;
constexpr double kMaxTerms = 20000.0;

// *sum + term, its rounding added to *sum_lo.
void AddTerm(double term, double *sum, double *sum_lo) {
  const DoubleDouble total = TwoSum(*sum, term);
  *sum = total.hi;
  *sum_lo += total.lo;
}

} // namespace

Scaled NoncentralDensitySum(double x, double v, double lambda) {
  const double a = Shape(v);
  if (lambda == 0.0)
    return DensityOf(Prefactor(a, x));
  // z = x / 2, half the smallest double taken as itself, which would round
  // to 0.
  const double z = std::fmax(0.5 * x, DBL_TRUE_MIN);
  const double mu = 0.5 * lambda;
  // Tiny noncentrality: the central density within mu (1 + z / a) of
  // itself; below shape 1 the next term, mu f_(v + 2)(x), mu z / a of it,
  // may outweigh it, and the one after that is mu z / (2 (a + 1)) of that;
  // or where more terms count, past the doubles' ratios of weights, the
  // saddlepoint.
  if (mu < 0x1p-60) {
    const Scaled central = DensityOf(Prefactor(a, x));
    if (mu == 0.0 || mu * z < 0x1p-60 * a)
      return central;
    if (mu * z < 0x1p-60 * (a + 1.0)) {
      const Scaled f = ShiftedDensity(a, 1.0, x);
      const Scaled next = {f.m, Add(f.e, -std::log(mu))};
      const bool first = central.e.hi <= next.e.hi;
      const Scaled &big = first ? central : next;
      const Scaled &small = first ? next : central;
      return {big.m + ValueOf({small.m, Subtract(small.e, big.e)}), big.e};
    }
    if (mu < 0x1p-900)
      return SaddlepointDensity(x, v, lambda);
  }
  if (v + lambda > 1e20) // the saddlepoint's error below the doubles'
    return SaddlepointDensity(x, v, lambda);
  Scaled rule;
  if (TrapezoidDensity(x, v, lambda, &rule))
    return rule;
  // The peak: (j + 1) (a + j) = mu z, n = j + 1 the root of n (n + b) = c,
  // b = a - 1, taken without cancellation for either sign of b and with the
  // square root of c apart, which may overflow.
  const double c = mu * z;
  const double b = a - 1.0;
  const double s = std::sqrt(c);
  double n = 0.0;
  if (s > 0.0) {
    const double t = b / s;
    const double r = std::hypot(t, 2.0);
    n = b < 0.0 ? 0.5 * s * (r - t) : 2.0 * s / (t + r);
  }
  double peak = std::fmax(0.0, std::floor(n - 0.5));
  // Below shape 1 the continuous root misses the first step, whose ratio
  // mu z / a can be huge: the anchor moves up while the next term is larger.
  for (int i = 0; i < 2 && (mu / (peak + 1.0)) * (z / (a + peak)) > 1.0; ++i)
    peak += 1.0;
  if (!(peak < 4e5)) // beyond the plain sum's reach
    return SaddlepointDensity(x, v, lambda);
  const Scaled w = PoissonWeight(peak, lambda);
  const Scaled f = ShiftedDensity(a, peak, x);
  if (std::isinf(f.e.hi)) // beyond the doubles
    return {0.0, {f.e.hi, 0.0}};
  // The terms relative to the largest, summed in double-double: a dozen
  // plain sums at the body of a large shape's density put 3.4 units on it.
  double sum = 1.0, sum_lo = 0.0;
  // Upward.
  double term = 1.0;
  for (double j = peak; j < peak + kMaxTerms; j += 1.0) {
    const double ratio = (mu / (j + 1.0)) * (z / (a + j));
    if (ratio < 1.0 && term * ratio <= kTolerance * sum * (1.0 - ratio))
      break;
    term *= ratio;
    AddTerm(term, &sum, &sum_lo);
  }
  // Downward.
  term = 1.0;
  for (double j = peak; j > 0.0; j -= 1.0) {
    const double ratio = (j / mu) * ((a + (j - 1.0)) / z); // a exact at j = 1
    if (ratio < 1.0 && term * ratio <= kTolerance * sum * (1.0 - ratio))
      break;
    term *= ratio;
    AddTerm(term, &sum, &sum_lo);
  }
  // w f sum exp(-unit), the products' low parts and the sum's moved into
  // the exponent: (1 + d) = exp(d) to 2^-106.
  const DoubleDouble first = TwoProduct(w.m, f.m);
  const DoubleDouble m = TwoProduct(first.hi, sum);
  const double d = first.lo / first.hi + sum_lo / sum + m.lo / m.hi;
  return {m.hi, Add(Add(w.e, f.e), -d)};
}

} // namespace detail

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool Invalid(double x, double v, double lambda) {
  return std::isnan(x) || !(v > 0.0) || !(lambda >= 0.0);
}

// ln(m exp(-e)) rounded once, near enough: m folded into [1/2, 1) and on
// into [sqrt(1/2), sqrt(2)), so that ln m adds about 2^-55 of error, and the
// one rounding of ln m - e kept apart from e's low part. A sum's m far from
// 1 (ln m of -4.7 at v = 2591, lambda = 0.83) and two roundings would leave
// the log density a unit off.
double LogOfSum(const detail::Scaled &s) {
  if (!(s.m > 0.0) || std::isinf(s.m) || !std::isfinite(s.e.hi))
    return detail::LogOf(s);
  detail::Scaled f = detail::Fold(s);
  if (f.m < 0.7071067811865476) { // 2m exp(-(e + ln 2))
    f.m *= 2.0;
    f.e = detail::Add(f.e, detail::TimesLn2(1.0));
  }
  const detail::DoubleDouble t = detail::TwoSum(std::log(f.m), -f.e.hi);
  return t.hi + (t.lo - f.e.lo);
}

} // namespace

double NoncentralDensity(double x, double v, double lambda) {
  if (Invalid(x, v, lambda))
    return kNaN;
  if (lambda == 0.0)
    return Density(x, v);
  if (x < 0.0 || x == kInf || v == kInf || lambda == kInf)
    return 0.0;
  if (x == 0.0) // only the central term reaches 0
    return v < 2.0 ? kInf : v == 2.0 ? 0.5 * std::exp(-0.5 * lambda) : 0.0;
  return detail::ValueOf(detail::NoncentralDensitySum(x, v, lambda));
}

double NoncentralLogDensity(double x, double v, double lambda) {
  if (Invalid(x, v, lambda))
    return kNaN;
  if (lambda == 0.0)
    return LogDensity(x, v);
  if (x < 0.0 || x == kInf || v == kInf || lambda == kInf)
    return -kInf;
  if (x == 0.0)
    return v < 2.0    ? kInf
           : v == 2.0 ? -0.6931471805599453 - 0.5 * lambda
                      : -kInf;
  return LogOfSum(detail::NoncentralDensitySum(x, v, lambda));
}

} // namespace chisq

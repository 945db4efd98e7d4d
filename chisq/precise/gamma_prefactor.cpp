// SPDX-License-Identifier: MIT
// z^a e^-z / Gamma(a + 1) and the chi-square density with the exponent in
// double-double. Below shape 10, and at the tabulated whole and half shapes
// to 100 outside the uniform expansion's band, as it stands: z - a ln z +
// ln Gamma(1 + a), whose terms of order a ln a cancel to the exponent
// exactly in double-double, ln z being within 2^-53 |ln(1 + r)|^3 of the
// truth (logarithm.cpp) and a at most 100. Elsewhere in Temme's form,
// exp(-a phi(lambda)) / (sqrt(2 pi a) Gamma*(a)), phi(lambda) = lambda - 1 -
// ln lambda, lambda = z / a (N. M. Temme, SIAM J. Math. Anal. 10, 1979;
// DLMF 8.12), where the cancellation is taken out before the logarithm, and
// whose exponent the uniform expansion takes.
#include "chisq/precise/gamma_prefactor.h"

#include "chisq/precise/gamma_function.h"
#include "chisq/precise/logarithm.h"
#include "chisq/precise/uniform_expansion.h"

#include <cmath>
#include <limits>

namespace chisq::detail {

namespace {

constexpr double kRecipPi = 0.3183098861837907;

// Below this shape Gamma(a + 1) is the recurrence's product of at most ten
// factors; above it, Stirling's series for Gamma*(a) is exact to 2e-18.
constexpr double kStirlingShape = 10.0;

// exp(40) and exp(-40), the doubles nearest: they carry a value across the
// ends of exp's range.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kExp40 = 2.3538526683702e+17;
constexpr double kExpMinus40 = 4.248354255291589e-18;

// ln(a / 2), from a table at the textbook's whole and half shapes below 10.
DoubleDouble LogHalfShape(double a) {
  // ln(k / 4) for k = 1 .. 20, mpmath's to 32 digits.
  constexpr DoubleDouble kQuarters[] = {
      {0.0, 0.0},
      {-1.3862943611198906, -4.638093627692599e-17},
      {-0.6931471805599453, -2.3190468138462996e-17},
      {-0.2876820724517809, -2.607160616442564e-17},
      {0.0, 0.0},
      {0.22314355131420976, -9.091270597324799e-18},
      {0.4054651081081644, -2.8811380259626426e-18},
      {0.5596157879354227, 2.685492580212308e-17},
      {0.6931471805599453, 2.3190468138462996e-17},
      {0.8109302162163288, -5.762276051925285e-18},
      {0.9162907318741551, -4.141195369011963e-17},
      {1.0116009116784799, 5.030524750578923e-17},
      {1.0986122886681098, -9.07129723500153e-17},
      {1.1786549963416462, -4.893903378664688e-17},
      {1.252762968495368, -6.097690852192957e-17},
      {1.3217558399823195, -4.4293091716082275e-17},
      {1.3862943611198906, 4.638093627692599e-17},
      {1.4469189829363254, 9.065670229424206e-17},
      {1.5040773967762742, -9.359411037597794e-17},
      {1.55814461804655, -7.066382000660103e-17},
      {1.6094379124341003, 9.280081691085902e-17}};
  const double twice = 2.0 * a;
  if (twice >= 1.0 && twice <= 20.0 &&
      twice == static_cast<double>(static_cast<int>(twice)))
    return kQuarters[static_cast<int>(twice)];
  return LogHalf(a);
}

// lambda = z / a in double-double (z = x / 2 is exact here, as a normal x
// is), and what phi(lambda) = (lambda - 1) - ln lambda is made of, for
// a >= 10; false where the quotient would be below 2^-1000. The remainder
// z - q a is exact, and never overflows as x - q v can. The quotient is a
// division, not a product with 1 / a: near lambda = 1 an inexact q would
// cost the transition's exponent a phi its digits. The other divisions do
// not wait for it.
struct Quotient {
  DoubleDouble mu;    // q - 1, exactly
  double mu_lo;       // the rest of lambda - 1
  double u;           // lambda - 1, rounded
  DoubleDouble log_q; // ln q
  double log_lo;      // the rest of ln lambda
};
inline bool QuotientOf(double a, double a_inverse, double x, Quotient *r) {
  const double z = 0.5 * x;
  const double q = z / a;
  if (!(q >= 0x1p-1000))
    return false;
  const double q_inverse = a / z;
  // z - p.hi is exact, p.hi being within a few units of z.
  const DoubleDouble p = TwoProduct(q, a);
  const double q_lo = ((z - p.hi) - p.lo) * a_inverse;
  r->mu = TwoSum(q, -1.0);
  r->mu_lo = r->mu.lo + q_lo;
  r->u = r->mu.hi + r->mu_lo;
  r->log_q = Log(q);
  r->log_lo = q_lo * q_inverse;
  return true;
}

// z - b ln z + g, z = x / 2, given ln z: the high parts, which may cancel,
// in exact sums, the low parts, each below 2^-52 of them, in double.
DoubleDouble DirectExponent(double x, DoubleDouble log_z, double b,
                            DoubleDouble g) {
  const DoubleDouble p = TwoProduct(log_z.hi, b);
  const DoubleDouble first = TwoSum(0.5 * x, -p.hi);
  const DoubleDouble second = TwoSum(first.hi, g.hi);
  const double lo = ((g.lo - (p.lo + log_z.lo * b)) + first.lo) + second.lo;
  return TwoSum(second.hi, lo);
}

} // namespace

double ValueOf(Scaled s) {
  const double e = s.e.hi;
  // exp(-e.hi) (1 - e.lo) is exp(-e.hi - e.lo) to 2^-106, taken as E - E
  // e.lo, which rounds once where 1 - e.lo would round e.lo away; at e = 0
  // (the series give Q as m itself) exactly m.
  if (std::fabs(e) <= 700.0) {
    const double scale = std::exp(-e);
    return s.m * (scale - scale * s.e.lo);
  }
  // No factor m a double can hold brings exp(-e) back from this far out.
  if (std::fabs(e) > 1500.0)
    return e > 0.0 ? 0.0 * s.m : s.m * kInf;
  // e - 40 and e + 40 are exact this far out, and the last product alone
  // may leave the normal doubles, rounding once.
  const double scale = e > 0.0 ? std::exp(-(e - 40.0)) : std::exp(-(e + 40.0));
  return s.m * (scale - scale * s.e.lo) * (e > 0.0 ? kExpMinus40 : kExp40);
}

Scaled DensityOf(const GammaPrefactor &prefactor) {
  const Scaled &factor = prefactor.factor;
  if (std::isinf(factor.e.hi)) // no finite shift can matter
    return {0.5 * factor.m, factor.e};
  const DoubleDouble e = Add(factor.e, prefactor.log_shift);
  // Below shape 10 a / 2 joins the exponent too, where a tiny a would
  // otherwise round the logarithm's large terms.
  if (prefactor.direct)
    return {factor.m, Subtract(e, LogHalfShape(prefactor.a))};
  return {0.5 * factor.m, e};
}

double LogOf(Scaled s) { return (std::log(s.m) - s.e.hi) - s.e.lo; }

GammaPrefactor Prefactor(double a, double x) {
  // Below shape 10 no table is looked up by the index.
  const int shape = a < kStirlingShape ? -1 : ShapeIndex(a);
  if (a < kStirlingShape || (shape > 0 && !UniformServes(a, 0.5 * x, shape))) {
    // e = z - a ln z + ln Gamma(1 + a), the whole factor in the exponent.
    const DoubleDouble log_z = LogHalf(x);
    return {{1.0, DirectExponent(x, log_z, a, LogGamma1p(a))},
            {0.0, 0.0},
            log_z,
            a,
            true,
            shape};
  }
  const double z = 0.5 * x;
  // 1 / a, and 1 / v from it, exactly as 0.5 / a: one division.
  const double a_inverse = 1.0 / a;
  const double inverse = 0.5 * a_inverse;
  const double m = std::sqrt(inverse * kRecipPi); // 1 / sqrt(2 pi a)
  DoubleDouble phi;
  DoubleDouble log_lambda;
  Quotient r;
  if (QuotientOf(a, a_inverse, x, &r)) {
    log_lambda = FastTwoSum(r.log_q.hi, r.log_q.lo + r.log_lo);
    if (std::fabs(r.u) >= 0x1p-20) {
      // a phi = a (lambda - 1) - a ln lambda: the two exact products' high
      // parts cancel exactly in one sum, and the low parts, each below
      // 2^-52 of them, add in double, so that the exponent is two sums
      // after the logarithm.
      const DoubleDouble a_mu = TwoProduct(r.mu.hi, a);
      const DoubleDouble a_log = TwoProduct(r.log_q.hi, a);
      if (std::isfinite(a_mu.hi) && std::isfinite(a_log.hi)) {
        const DoubleDouble high = TwoSum(a_mu.hi, -a_log.hi);
        const double lo =
            (a_mu.lo - a_log.lo) + a * ((r.mu_lo - r.log_lo) - r.log_q.lo);
        const DoubleDouble a_phi = FastTwoSum(high.hi, high.lo + lo);
        // 1 / Gamma*(a) joins the exponent: one exp for the whole factor.
        const DoubleDouble sum =
            TwoSum(high.hi, LogScaledGamma(a_inverse, shape));
        const DoubleDouble e = FastTwoSum(sum.hi, (sum.lo + high.lo) + lo);
        return {{m, e}, a_phi, log_lambda, a, false, shape};
      }
      const DoubleDouble high = TwoSum(r.mu.hi, -r.log_q.hi);
      phi = FastTwoSum(high.hi, high.lo + ((r.mu_lo - r.log_lo) - r.log_q.lo));
    } else {
      // Within 2^-20 of 1 phi is its series, to 3e-25.
      const double u = r.u;
      phi = {u * u * (0.5 - u * (1.0 / 3.0 - u * (0.25 - u * 0.2))), 0.0};
    }
  } else {
    log_lambda = Subtract(Log(x), Log(2.0 * a));
    phi = Subtract(DoubleDouble{z / a - 1.0, 0.0}, log_lambda);
  }
  const DoubleDouble a_phi = Multiply(phi, a);
  if (std::isinf(a_phi.hi)) { // the exponent itself past the doubles
    const DoubleDouble huge = {a_phi.hi, 0.0};
    return {{1.0, huge}, huge, {0.0, 0.0}, a, false, shape};
  }
  const DoubleDouble e = Add(a_phi, LogScaledGamma(a_inverse, shape));
  return {{m, e}, a_phi, log_lambda, a, false, shape};
}

Scaled DensityFactor(double a, double x) {
  if ((a >= 0.5 && a < kStirlingShape) || TabulatedShape(a)) {
    // e = z - (a - 1) ln z + ln(2 Gamma(a)), as the prefactor's direct
    // exponent, a - 1 exact from shape 1/2 up.
    return {1.0, DirectExponent(x, LogHalf(x), a - 1.0, LogTwiceGamma(a))};
  }
  Quotient r;
  // From shape 10 to 2^52 (where a - 1 is exact), away from lambda = 1:
  // m / 2 exp(-(a phi + ln Gamma*(a) + ln lambda)), with a phi + ln lambda
  // = a (lambda - 1) - (a - 1) ln lambda in the prefactor's exact sums.
  const double a_inverse = 1.0 / a;
  if (a >= kStirlingShape && a <= 0x1p52 && QuotientOf(a, a_inverse, x, &r) &&
      std::fabs(r.u) >= 0x1p-20) {
    const DoubleDouble a_mu = TwoProduct(r.mu.hi, a);
    const DoubleDouble a_log = TwoProduct(r.log_q.hi, a - 1.0);
    if (std::isfinite(a_mu.hi) && std::isfinite(a_log.hi)) {
      const double inverse = 0.5 * a_inverse;
      const DoubleDouble high = TwoSum(a_mu.hi, -a_log.hi);
      const double lo = (a_mu.lo - a_log.lo) +
                        (a * r.mu_lo - (a - 1.0) * (r.log_lo + r.log_q.lo));
      const DoubleDouble sum = TwoSum(high.hi, LogScaledGamma(a_inverse));
      return {0.5 * std::sqrt(inverse * kRecipPi),
              FastTwoSum(sum.hi, (sum.lo + high.lo) + lo)};
    }
  }
  return DensityOf(Prefactor(a, x));
}

} // namespace chisq::detail

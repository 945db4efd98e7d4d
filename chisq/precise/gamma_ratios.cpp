// SPDX-License-Identifier: MIT
// P(a, z) and Q(a, z), the smaller computed first, with the choice of
// method and tail of A. Gil, J. Segura and N. M. Temme (SIAM J. Sci.
// Comput. 34, 2012) and A. R. DiDonato and A. H. Morris (ACM TOMS 12, 1986):
// - P by its power series, z^a e^-z / Gamma(a + 1) sum z^k / (a + 1)_k
//   (DLMF 8.11.4 with 8.7.1), the sum's logarithm in the exponent;
// - Q by Legendre's continued fraction (DLMF 8.9.2), evaluated by Steed's
//   algorithm, which keeps within a few units where the modified Lentz
//   method (W. J. Lentz, Applied Optics 15, 1976; I. J. Thompson and A. R.
//   Barnett, J. Comput. Phys. 64, 1986) gathers tens, and summed backwards
//   where it takes many terms;
// - Q for shapes below 1 and z up to 3/4 by DiDonato and Morris's series,
//   1 - z^a / Gamma(1 + a) with the cancellation taken out through
//   1 / Gamma(1 + a) - 1 and expm1;
// - either, from shape 20 up and near the transition z = a, by Temme's
//   uniform expansion.
#include "chisq/precise/gamma_ratios.h"

#include "chisq/precise/gamma_function.h"
#include "chisq/precise/logarithm.h"
#include "chisq/precise/uniform_expansion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace chisq::detail {

namespace {

// The series and the continued fraction stop when a term changes the sum by
// less than this, a quarter of a unit in the last place.
constexpr double kTolerance = DBL_EPSILON / 4.0;

// Bounds no convergent case comes near (the series takes at most a few
// hundred terms where it is chosen, the fraction fewer), so that every call
// returns whatever it is given.
constexpr int kMaxTerms = 100000;

// Below shape 1, DiDonato and Morris's series for Q up to this z; the
// continued fraction from there.
constexpr double kSmallShapeSeriesEnd = 0.75;

// sum_k z^k / ((a + 1) ... (a + k)) less its first term, 1: kept apart, the
// sum's logarithm joins the exponent with no rounding of 1 + sum.
double PowerSeriesLessOne(double a, double z) {
  double term = 1.0;
  double sum = 0.0;
  for (int k = 1; k < kMaxTerms; ++k) {
    term *= z / (a + k);
    sum += term;
    if (term <= (1.0 + sum) * kTolerance)
      break;
  }
  return sum;
}

// 1 / (z + 1 - a - 1 (1 - a) / (z + 3 - a - 2 (2 - a) / (z + 5 - a - ...))),
// Gamma(a, z) divided by z^a e^-z, as the series of the differences of its
// approximants (Euler and Minding; DLMF 1.12.6 and 1.12.10): with a_n =
// -n (n - a), b_n = z + 2n + 1 - a, the denominators B_n = b_n B_(n-1) +
// a_n B_(n-2) and q_n = (-1)^(n-1) a_1 ... a_n, the approximants move by
// q_n / (B_(n-1) B_n) at term n, and so by b_(n+1) q_n / (B_(n-1) B_(n+1))
// over two. These are the differences that Steed's algorithm (A. R. Barnett
// et al., Comput. Phys. Commun. 8, 1974) adds up, to a unit or so, but where
// it waits for a division at every term, here a term's path is a product
// and a sum, and one division every two terms is off that path, so that the
// processor overlaps them. B and q are scaled down together as they grow,
// by powers of 2. Where it takes many terms (small z) the differences still
// reach a few units: there the value is taken again from the last term
// back, which keeps within one.
// The fraction with every b scaled by s and every a by s^2, which scales
// its value by s and changes no rounding but where an a that no longer
// counts underflows; s = 1 unless Scaled, and then a power of 2.
template <bool Scaled>
double ScaledContinuedFraction(double a, double z, double s) {
  // Up to this many terms the forward sum stays within about two units.
  constexpr int kForwardTerms = 24;
  const auto by_s = [s](double t) { return Scaled ? t * s : t; };
  const auto by_ss = [s](double t) { return Scaled ? (t * s) * s : t; };
  const double b0 = by_s((z + 1.0) - a);
  double f = b0;
  double b_before = 0.0, b_now = 1.0; // B_(n-2), B_(n-1)
  double q = -1.0;                    // q_(n-1), scaled as B is, squared
  int terms = 1;
  for (; terms < kMaxTerms; terms += 2) {
    // -a_n and -a_(n+1), so that no product waits for a negation.
    const double n = terms;
    const double pn = n * by_ss(n - a);
    const double bn = by_s((z + (2.0 * n + 1.0)) - a);
    const double pn1 = (n + 1.0) * by_ss((n + 1.0) - a);
    const double bn1 = bn + by_s(2.0);
    q *= pn;
    const double b_mid = bn * b_now - pn * b_before;
    const double b_next = bn1 * b_mid - pn1 * b_now;
    const double difference = bn1 * q / (b_now * b_next);
    f += difference;
    q *= pn1;
    b_before = b_mid;
    b_now = b_next;
    if (std::fabs(difference) <= std::fabs(f) * kTolerance)
      break;
    if (std::fabs(b_now) > 0x1p400) {
      b_before *= 0x1p-400;
      b_now *= 0x1p-400;
      q *= 0x1p-800;
    }
  }
  if (terms > kForwardTerms) {
    // From the last term back, the tail a_1 / (b_1 + a_2 / (b_2 + ...)) is
    // a_1 D_2 / D_1 with D_k = b_k D_(k+1) + a_(k+1) D_(k+2): the roundings
    // of D_(k+1) / D_k are those of 1 / (b_k + a_(k+1) D_(k+2) / D_(k+1)),
    // but a term waits for a product and a sum, not a division.
    const int last = terms + 3;
    double d_after = 0.0, d_now = 1.0; // D_(k+2), D_(k+1)
    double a_after = 0.0;              // a_(k+1)
    for (int k = last; k >= 1; --k) {
      const double n = k;
      const double ak = -n * by_ss(n - a);
      const double bk = by_s((z + (2.0 * n + 1.0)) - a);
      const double d = bk * d_now + a_after * d_after;
      d_after = d_now;
      d_now = d;
      a_after = ak;
      if (std::fabs(d_now) > 0x1p400) {
        d_now *= 0x1p-400;
        d_after *= 0x1p-400;
      }
    }
    f = b0 + a_after * d_after / d_now;
  }
  return s / f;
}

double ContinuedFraction(double a, double z) {
  // Past 2^300 two terms could carry B past the doubles, and n (n - a)
  // overflows further out: there every b is scaled by 2^-ilogb(z).
  if (z > 0x1p300)
    return ScaledContinuedFraction<true>(a, z, std::ldexp(1.0, -std::ilogb(z)));
  return ScaledContinuedFraction<false>(a, z, 1.0);
}

// expm1(l) for |l| <= 1 in double-double: its Taylor series at l / 2^k
// below 2^-10, then k doublings expm1(2y) = expm1(y) (2 + expm1(y)).
DoubleDouble ExpMinusOne(DoubleDouble l) {
  const int k = l.hi == 0.0 ? 0 : std::max(0, std::ilogb(l.hi) + 11);
  const double scale = std::ldexp(1.0, -k);
  const double y = l.hi * scale, y_lo = l.lo * scale;
  // y + y^2 / 2 + ..., to y^8 (the next term below 2^-100 of y), and
  // e^y y_lo for the low part.
  const double rest =
      y * y *
      (0.5 + y * (1.0 / 6 +
                  y * (1.0 / 24 +
                       y * (1.0 / 120 +
                            y * (1.0 / 720 + y * (1.0 / 5040 + y / 40320))))));
  DoubleDouble e = FastTwoSum(y, rest + y_lo * (1.0 + y));
  for (int i = 0; i < k; ++i)
    e = Multiply(e, Add(e, 2.0));
  return e;
}

// Q(a, z) for 0 < a < 1 and z <= 1 in double-double: with t = z^a (1 + u),
// u = 1 / Gamma(1 + a) - 1, P = t (1 + a S), S = sum_{n >= 1} (-z)^n / (n!
// (a + n)), Q = -expm1(a ln z) - z^a u - t a S. The three terms cancel by up
// to a factor of four near z = 3/4; below shape 1/2 each is carried in
// double-double (a ln z, its expm1, u, and the first four terms of S, whose
// rest is below 2^-8 of it), so that their cancellation costs Q a small
// fraction of a unit, and a quantile whose condition number is in the
// hundreds there keeps its digits.
DoubleDouble SmallShapeUpper(double a, double x) {
  const double z = 0.5 * x;
  const DoubleDouble l = Multiply(LogHalf(x), a);
  if (a > 0.5 || !(l.hi >= -1.0)) {
    // expm1(hi + lo) is expm1(hi) + e^hi lo to far below a unit.
    const double em1 = std::expm1(l.hi);
    const double expm1_l = em1 + (1.0 + em1) * l.lo;
    const double za = 1.0 + expm1_l;
    const double u = RecipGamma1pm1(a);
    double term = 1.0;
    double s = 0.0;
    for (int n = 1; n < kMaxTerms; ++n) {
      term *= -z / n;
      const double next = term / (a + n);
      s += next;
      if (std::fabs(next) <= std::fabs(s) * kTolerance)
        break;
    }
    return {-expm1_l - za * u - za * (1.0 + u) * a * s, 0.0};
  }
  const DoubleDouble expm1_l = ExpMinusOne(l);
  const DoubleDouble za = Add(expm1_l, 1.0);
  const DoubleDouble u = FineRecipGamma1pm1(a);
  // S's first four terms in double-double: (-z)^n / n! by products, each
  // over n + a by a double-double division; the rest in double.
  DoubleDouble power = {-z, 0.0};
  DoubleDouble s = {0.0, 0.0};
  int n = 1;
  for (; n <= 4; ++n) {
    if (n > 1)
      power = Multiply(power, -z / n);
    const DoubleDouble d = TwoSum(n, a);
    const double q = power.hi / d.hi;
    // power / d to double-double: q and the remainder's quotient.
    const DoubleDouble qd = TwoProduct(q, d.hi);
    const double q_lo =
        ((power.hi - qd.hi) - qd.lo + power.lo - q * d.lo) / d.hi;
    s = Add(s, FastTwoSum(q, q_lo));
  }
  double term = power.hi;
  double tail = 0.0;
  for (; n < kMaxTerms; ++n) {
    term *= -z / n;
    const double next = term / (a + n);
    tail += next;
    if (std::fabs(next) <= std::fabs(tail) * 0x1p-60)
      break;
  }
  s = Add(s, tail);
  // Q = -(expm1_l + za u + za (1 + u) a S).
  const DoubleDouble zau = Multiply(za, u);
  const DoubleDouble third = Multiply(Multiply(Add(za, zau), a), s);
  return Negate(Add(Add(expm1_l, zau), third));
}

// The shape below which P is the smaller tail at z < 1/2, as Gil, Segura
// and Temme choose: alpha(z) = ln(1/2) / ln(z / 2), z itself from 1/2 up.
// ln(z / 2) is ln x - 2 ln 2, as halving a subnormal z again would round.
bool LowerIsSmaller(double a, double x) {
  const double z = 0.5 * x;
  if (z >= 0.5)
    return a > z;
  return a * (std::log(x) - 1.3862943611198906) <= -0.6931471805599453;
}

} // namespace

Scaled LowerBySeries(double a, double x, const GammaPrefactor &prefactor) {
  if (std::isinf(prefactor.factor.e.hi)) // beyond the doubles however summed
    return prefactor.factor;
  const double rest = PowerSeriesLessOne(a, 0.5 * x);
  return {prefactor.factor.m, Add(prefactor.factor.e, -std::log1p(rest))};
}

bool SmallShapeSeries(double a, double x) {
  return a < 1.0 && 0.5 * x <= kSmallShapeSeriesEnd && !LowerIsSmaller(a, x);
}

Ratio SmallerRatio(double a, double x, const GammaPrefactor &prefactor) {
  const double z = 0.5 * x;
  const bool lower = LowerIsSmaller(a, x);
  const Scaled factor = prefactor.factor;
  if (UniformServes(a, z, prefactor.shape))
    return {
        UniformExpansion(a, prefactor.a_phi, factor.m, z < a, prefactor.shape),
        z < a};
  if (lower)
    return {LowerBySeries(a, x, prefactor), true};
  if (a < 1.0 && z <= kSmallShapeSeriesEnd) {
    // m exp(-e) with e = -lo / hi: Q to double-double in the exponent's low
    // part, for log tails and quantiles.
    const DoubleDouble q = SmallShapeUpper(a, x);
    return {{q.hi, {0.0, q.hi >= DBL_MIN ? -q.lo / q.hi : 0.0}}, false};
  }
  return {{factor.m * a * ContinuedFraction(a, z), factor.e}, false};
}

} // namespace chisq::detail

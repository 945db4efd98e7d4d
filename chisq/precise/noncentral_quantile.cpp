// SPDX-License-Identifier: MIT
// Noncentral chi-square quantiles from either tail, from a probability or
// its logarithm: Newton's iteration in ln x on the logarithm of the precise
// tail (noncentral_tails.cpp) against the probability's logarithm in
// double-double, the secant's near the root, from P. B. Patnaik's
// approximation (Biometrika 36, 1949), the noncentral law as c chi2_f, c =
// (v + 2 lambda) / (v + lambda), f = (v + lambda)^2 / (v + 2 lambda),
// through the central quantile (or, beyond the doubles, the leading terms
// of the central tails' expansions), inside a bracket that every step
// narrows and that is bisected in ln x where a step leaves it or stops
// shrinking.
#include "chisq/chisq.h"

#include "chisq/precise/gamma_function.h"
#include "chisq/precise/logarithm.h"
#include "chisq/precise/noncentral_terms.h"
#include "chisq/precise/tails.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace chisq {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kLn2 = 0.69314718055994531;
constexpr double kPi = 3.14159265358979324;

// The steps converge superlinearly: this many only where they stop
// shrinking before they reach a rounding; bisection after that, itself
// bounded.
constexpr int kMaxSteps = 40;
constexpr int kMaxBisections = 200;

// ln Gamma(a), for starting values only.
double RoughLogGamma(double a) {
  if (a < 10.0)
    return detail::LogGamma1p(a).hi - std::log(a);
  return (a - 0.5) * std::log(a) - a + 0.91893853320467274 +
         detail::LogScaledGamma(1.0 / a);
}

// Pearson's approximation, b + c chi2_f with the first three cumulants
// matched (E. S. Pearson, Biometrika 46, 1959), where it serves as the
// start: in the body (log_t >= -50) at v + lambda >= 100, ten to a hundred
// times nearer than Patnaik's there, and at any depth where lambda is below
// v / 1024, where the far tails' asymptotes miss the central part's
// curvature. Also x f'(x) / f(x), d ln f / d ln x, from its density.
struct Pearson {
  double b, c, f;
};
bool PearsonServes(double log_t, double v, double lambda) {
  return v + lambda >= 100.0 && (log_t >= -50.0 || lambda <= v / 1024.0);
}
Pearson PearsonOf(double v, double lambda) {
  const double s = v + 2.0 * lambda, r = v + 3.0 * lambda;
  return {-lambda * (lambda / r), r / s, s * ((s / r) * (s / r))};
}

// Pearson's start, NaN where its x is not positive; for the lower tail in
// the body the larger of it and the mixture's central term's, as in Start.
double PearsonStart(double log_t, double v, double lambda, bool lower) {
  const Pearson pe = PearsonOf(v, lambda);
  const double y = log_t > -700.0
                       ? (lower ? Quantile(std::exp(log_t), pe.f)
                                : UpperQuantile(std::exp(log_t), pe.f))
                       : (lower ? QuantileFromLog(log_t, pe.f)
                                : UpperQuantileFromLog(log_t, pe.f));
  const double x = pe.b + pe.c * y;
  if (!(x > 0.0 && x < kInf))
    return kNaN;
  const double shifted = log_t + 0.5 * lambda;
  if (!lower || log_t < -50.0 || !(shifted < -0.7))
    return x;
  return std::fmax(x, Quantile(std::exp(shifted), v));
}

// A first x where the lower tail (lower) or the upper one has logarithm
// log_t <= ln(1/2): Patnaik's c chi2_f, chi2_f's quantile from the precise
// central one within the doubles and, beyond them, from the tails' leading
// terms: P_f(y) ~ (y/2)^(f/2) / Gamma(f/2 + 1), Q_f(y) ~ (y/2)^(f/2 - 1)
// e^(-y/2) / Gamma(f/2). Far in the lower tail the central term of the
// mixture, e^-mu P_v(x), is the better start, and the larger one is taken.
double Start(double log_t, double v, double lambda, bool lower) {
  const double c = (v + 2.0 * lambda) / (v + lambda);
  const double f = (v + lambda) / c;
  const double a = 0.5 * f;
  if (log_t > -700.0) {
    const double t = std::exp(log_t);
    const double y = lower ? Quantile(t, f) : UpperQuantile(t, f);
    if (lower) {
      // e^-mu P_v(x) = t: x = Quantile(t e^mu, v) where that is a tail.
      const double shifted = log_t + 0.5 * lambda;
      const double central =
          shifted < -0.7 ? Quantile(std::exp(shifted), v) : 0.0;
      return std::fmax(c * y, central);
    }
    return c * y;
  }
  if (f >= 1.0) {
    // Wilson and Hilferty's cube with the normal deviate of the tail
    // e^log_t (Abramowitz and Stegun 26.2.23, to 4.5e-4), where the cube's
    // base is positive.
    const double r = std::sqrt(-2.0 * log_t);
    const double deviate =
        r - (2.515517 + r * (0.802853 + r * 0.010328)) /
                (1.0 + r * (1.432788 + r * (0.189269 + r * 0.001308)));
    const double k = 2.0 / (9.0 * f);
    const double base = 1.0 - k + (lower ? -deviate : deviate) * std::sqrt(k);
    if (base > 0.0)
      return c * f * base * base * base;
  }
  if (lower) {
    const double av = 0.5 * v;
    const double log_z = (log_t + 0.5 * lambda + RoughLogGamma(av + 1.0)) / av;
    const double log_zf = (log_t + RoughLogGamma(a + 1.0)) / a;
    return 2.0 * std::exp(std::fmax(log_z, log_zf + std::log(c)));
  }
  const double base = -log_t - RoughLogGamma(a);
  double z = std::fmax(base, 1.0);
  for (int i = 0; i < 3; ++i)
    z = std::fmax(base + (a - 1.0) * std::log(z), 0.1);
  return c * 2.0 * z;
}

double LogRest(double x, double v, double lambda);

// ln Q(x) far in the upper tail, where Q is about 2 f(x) / D, D = 1 -
// sqrt(lambda / x) - 2 (a - 1) / x (the exponent's slope over its leading
// term's), and 2 f(x) = e^(-(x + lambda) / 2) (x / lambda)^(nu / 2)
// I_nu(sqrt(lambda x)), nu = a - 1: I_nu from its series' first term
// (DLMF 10.25.2) for sqrt(lambda x) <= |nu| + 1, from Debye's expansion in
// |nu| (DLMF 10.41.3) beyond. D in *slope.
double FarUpperLog(double x, double v, double lambda, double *slope) {
  const double d = std::fmax(
      1.0 - std::sqrt(lambda / x) - 2.0 * (0.5 * v - 1.0) / x, 1.0 / 1024.0);
  *slope = d;
  return (LogRest(x, v, lambda) - std::log(d)) - 0.5 * x - 0.5 * lambda;
}

// A first x for a lower tail far below 1/2, where the density rises
// steeply: ln P about ln(2 f(x) / -D) as above, by Newton's method in ln x
// (its slope there about -D x / 2) from the x given, each step at most a
// factor e^2. The x given where the steps do not reach a root of it, or
// -D x / 2, the logarithm's slope in ln x, is below 4 there (the model then
// misses the central term's 1 / a).
double FarLowerStart(double log_t, double v, double lambda, double x) {
  double u = std::log(x), e = 0.0, slope = 0.0;
  for (int i = 0; i < 8; ++i) {
    const double y = std::exp(u);
    const double minus_d =
        std::sqrt(lambda / y) + 2.0 * (0.5 * v - 1.0) / y - 1.0;
    slope = 0.5 * y * minus_d;
    if (!(slope > 0.0) || !std::isfinite(slope))
      return x;
    e = (LogRest(y, v, lambda) - std::log(minus_d)) - 0.5 * y - 0.5 * lambda;
    const double du = std::fmax(-2.0, std::fmin(2.0, (log_t - e) / slope));
    u += du;
    if (std::fabs(du) < 1e-6)
      break;
  }
  if (!(slope >= 4.0) || !(std::fabs(e - log_t) <= 1e-3 * -log_t))
    return x;
  return std::exp(u);
}

// ln(2 f(x)) + (x + lambda) / 2 for FarUpperLog.
double LogRest(double x, double v, double lambda) {
  const double a = detail::Shape(v), nu = a - 1.0;
  const double y = std::sqrt(lambda) * std::sqrt(x);
  if (y <= std::fabs(nu) + 1.0) {
    // The series' first two terms, (y/2)^nu / Gamma(a) (1 + (y/2)^2 / a):
    // below shape 1 the first is the mass near 0 alone, and the second, the
    // noncentral part, may be the larger.
    const double log_a = std::log(a);
    const double log_q = std::log(0.25 * lambda) + std::log(x);
    const double big = std::fmax(log_a, log_q);
    return nu * (std::log(x) - kLn2) - RoughLogGamma(a + 1.0) + big +
           std::log1p(std::exp(-std::fabs(log_a - log_q)));
  }
  const double n = std::fabs(nu), r = std::hypot(n, y);
  return 0.5 * nu * (std::log(x) - std::log(lambda)) + r -
         0.5 * std::log(2.0 * kPi * r) +
         (n > 0.0 ? n * std::log(y / (n + r)) : 0.0);
}

// A first x for an upper tail far below 1/2: the root of FarUpperLog's
// ln Q = log_t by Newton's method in w = sqrt(x) (its slope there about
// -D w), from (sqrt(lambda) + sqrt(-2 log_t))^2, the root of its leading
// term -(sqrt(x) - sqrt(lambda))^2 / 2.
// NaN where the root is not far out, D below 1/2 (Patnaik's start serves
// there).
double FarUpperStart(double log_t, double v, double lambda) {
  double w = std::sqrt(lambda) + std::sqrt(2.0) * std::sqrt(-log_t);
  double d = 0.0, e = 0.0;
  for (int i = 0; i < 4 && w * w <= DBL_MAX; ++i) {
    e = FarUpperLog(w * w, v, lambda, &d);
    const double next = w + (e - log_t) / (d * w);
    if (!(next > 0.0))
      break;
    w = next;
  }
  // Where D is small the steps overshoot: only a root the steps reached.
  if (w * w <= DBL_MAX &&
      !(std::fabs(FarUpperLog(w * w, v, lambda, &d) - log_t) <= 0.01 * -log_t))
    return kNaN;
  // A root past the doubles: DBL_MAX, where the first evaluation of the
  // tail decides whether the quantile is beyond it.
  if (!(w * w <= DBL_MAX))
    return DBL_MAX;
  return d >= 0.5 ? w * w : kNaN;
}

// ln T(x) - ln t for the lower tail (lower) or the upper one, from the
// logarithms, which stay finite where T underflows; and the tail itself.
struct Residual {
  double h;
  detail::Scaled tail;
};
Residual ResidualAt(double x, double v, double lambda,
                    const detail::DoubleDouble &log_t, bool lower) {
  // Below the normal doubles the lower tail is e^-mu P(a, z) to within mu z
  // of itself: its logarithm -mu + ln P(a, z) in double-double, where the
  // sum's factor e^-mu would round, and a unit of a subnormal x moves ln T
  // by a few units of 2^-53 only.
  const double mu = 0.5 * lambda;
  const detail::Scaled tail =
      lower && x <= DBL_MIN && mu * x <= 0x1p-60 * (0.5 * v + 1.0)
          ? [&] {
              const detail::Scaled p =
                  detail::CentralTail(detail::Shape(v), x, true);
              return detail::Scaled{p.m, detail::Add(p.e, mu)};
            }()
          : detail::NoncentralTailSum(x, v, lambda, lower);
  // m exp(-e): ln m - (e + ln t), the large terms cancelling exactly.
  detail::DoubleDouble rest = detail::Add(tail.e, log_t);
  // Near DBL_MAX the sum's rounding error overflows where the sum does
  // not: the plain sums, whose roundings are then far below a unit of
  // either.
  if (!std::isfinite(rest.hi) || !std::isfinite(rest.lo))
    rest = {tail.e.hi + log_t.hi, tail.e.lo + log_t.lo};
  return {(std::log(tail.m) - rest.hi) - rest.lo, tail};
}

// d ln T / d ln x = +-x f(x) / T(x) at the residual r's point: the density's
// exponent less the tail's in double-double, as far out both are large and
// their own roundings would swamp the difference.
double SlopeAt(double x, double v, double lambda, const Residual &r, bool lower,
               detail::Scaled *density_out = nullptr) {
  const detail::Scaled density = detail::NoncentralDensitySum(x, v, lambda);
  if (density_out != nullptr)
    *density_out = density;
  const detail::DoubleDouble gap = detail::Subtract(r.tail.e, density.e);
  const double slope =
      std::exp(((std::log(x) + std::log(density.m)) - std::log(r.tail.m)) +
               gap.hi + gap.lo);
  return lower ? slope : -slope;
}

// Where the quantile lies: below it at below, above it at above, with the
// residuals there.
struct Bracket {
  double below = 0.0, above = kInf;
  double h_below = kNaN, h_above = kNaN;
};

// Narrows the bracket with the residual h at x: the lower tail grows with
// x, the upper falls.
void Narrow(Bracket *b, double x, double h, bool lower) {
  if ((h > 0.0) == lower) {
    b->above = x;
    b->h_above = h;
  } else {
    b->below = x;
    b->h_below = h;
  }
}

// A subnormal quantile as the nearest double, as the central quantiles find
// it: given a bracket whose upper end is at most DBL_MIN and a guess inside
// it (NaN for none), the guess and the neighbour on the quantile's side
// tried first, then the bracket bisected on the doubles' bits down to two
// neighbours; of those, the one nearer to where a Newton step in ln x from
// the upper end puts the quantile (0 below half the smallest double). The
// step's error is the residual's, that of ln p in double-double (2^-64
// |ln p|), over the slope, v / 2 there: the choice is the nearer neighbour
// but where the quantile is within 2^-63 |ln p| / (v s) of a spacing of
// their midpoint, s the spacing's size relative to x (2^-52 at DBL_MIN).
double NearestSubnormal(Bracket b, double guess, double v, double lambda,
                        const detail::DoubleDouble &log_t, bool lower) {
  Residual above = {kNaN, {}};
  for (int probes = 0;; ++probes) {
    std::uint64_t low, high;
    std::memcpy(&low, &b.below, sizeof low);
    std::memcpy(&high, &b.above, sizeof high);
    if (high - low <= 1)
      break;
    double mid;
    if (probes < 2 && !std::isnan(guess)) {
      mid = std::fmin(std::fmax(guess, std::nextafter(b.below, kInf)),
                      std::nextafter(b.above, 0.0));
    } else {
      const std::uint64_t mid_bits = low + (high - low) / 2;
      std::memcpy(&mid, &mid_bits, sizeof mid);
    }
    const Residual r = ResidualAt(mid, v, lambda, log_t, lower);
    if (r.h == 0.0)
      return mid;
    Narrow(&b, mid, r.h, lower);
    if (b.above == mid) {
      above = r;
      guess = std::nextafter(mid, 0.0);
    } else {
      guess = std::nextafter(mid, kInf);
    }
  }
  if (std::isnan(above.h))
    above = ResidualAt(b.above, v, lambda, log_t, lower);
  const double slope = SlopeAt(b.above, v, lambda, above, lower);
  // How far below the upper end the step puts the quantile, as a share of
  // the spacing: a double product there would round to the spacing itself.
  const double share =
      -std::expm1(-above.h / slope) * (b.above / (b.above - b.below));
  return share > 0.5 ? b.below : b.above;
}

// Upper tails below this logarithm start from FarUpperStart.
constexpr double kFarUpper = -50.0;

// The x whose tail (lower or not) has logarithm log_t, log_t <= ln(1/2)
// in double-double, for finite v > 0 and lambda > 0. Newton's steps in
// u = ln x while the residual is large, the secant's through the last two
// points once it is small (one tail evaluation a step, the density's slope
// being no better there), stopped where a step is below 2^-40: the next
// point's error is then below the product of two such steps. Below the
// normal doubles the nearest double is searched for.
double Solve(const detail::DoubleDouble &log_t, double v, double lambda,
             bool lower) {
  double x = !lower && log_t.hi < kFarUpper ? FarUpperStart(log_t.hi, v, lambda)
                                            : kNaN;
  if (std::isnan(x) && PearsonServes(log_t.hi, v, lambda))
    x = PearsonStart(log_t.hi, v, lambda, lower);
  if (std::isnan(x)) {
    x = Start(log_t.hi, v, lambda, lower);
    if (lower && log_t.hi < kFarUpper && x > 0.0 && x < kInf)
      x = FarLowerStart(log_t.hi, v, lambda, x);
  }
  if (lower && x == 0.0) {
    // A quantile below the smallest double, unless the start's estimate was
    // off where it underflowed: the tail there against the target in full.
    const Residual r = ResidualAt(kTiny, v, lambda, log_t, lower);
    if (r.h >= 0.0) {
      Bracket b;
      b.above = kTiny;
      return NearestSubnormal(b, kNaN, v, lambda, log_t, lower);
    }
    x = kTiny;
  }
  if (!(x > 0.0) || x == kInf)
    x = v + lambda;
  Bracket b;
  double result = kNaN;
  double last_change = kInf;
  double last_u = 0.0, last_h = 0.0, last_du = 0.0;
  const double sign = lower ? 1.0 : -1.0;
  for (int step = 0; step < kMaxSteps; ++step) {
    const Residual r = ResidualAt(x, v, lambda, log_t, lower);
    const double h = r.h;
    if (std::isnan(h)) // beyond the doubles' logarithms: bisect
      break;
    if (h == 0.0) {
      result = x;
      break;
    }
    Narrow(&b, x, h, lower);
    const double u = std::log(x);
    double slope = step > 0 && std::fabs(h) < 0.01 && u != last_u
                       ? (h - last_h) / (u - last_u)
                       : kNaN;
    bool from_density = false;
    detail::Scaled density = {0.0, {0.0, 0.0}};
    if (!(slope * sign > 0.0) || !std::isfinite(slope)) {
      slope = SlopeAt(x, v, lambda, r, lower, &density);
      from_density = true;
    }
    // Far out in the upper tail the density's and the tail's exponents
    // may differ in their roundings by more than their gap: the asymptote's
    // slope, -x D / 2, where it holds and the two disagree by more than a
    // factor of 4.
    if (!lower && log_t.hi < kFarUpper && x > v + lambda) {
      double d;
      FarUpperLog(x, v, lambda, &d);
      const double far = -0.5 * x * d;
      if (d >= 0.5 && !(slope <= 0.25 * far && slope >= 4.0 * far)) {
        slope = far;
        from_density = false;
      }
    }
    // Past 2^50 in ln T the saddlepoint's exponents carry roundings of the
    // order of their units, which may swamp the density's gap to the tail:
    // its own slope there, d ln T / d ln x = -x s at K'(s) = x, (half - x)
    // / 2 with half as in noncentral_saddlepoint.cpp, where the two
    // disagree by more than a factor of 2.
    if (std::fabs(r.tail.e.hi) > 0x1p50) {
      const double half =
          0.5 * v + 0.5 * std::hypot(v, 2.0 * std::sqrt(lambda) * std::sqrt(x));
      const double model = 0.5 * (half - x);
      const double ratio = slope / model;
      if (model * sign > 0.0 && !(ratio >= 0.5 && ratio <= 2.0)) {
        slope = model;
        from_density = false;
      }
    }
    if (!(slope * sign > 0.0) || !std::isfinite(slope)) // lost to the range
      break;
    double du = h / slope;
    // In the body the density's step also takes the curvature of ln T in
    // ln x, s (1 + x f' / f - s) for the slope s, so that the step's error
    // is of the third order and the secant's next step is the last one
    // (two tails and two densities from Pearson's start). x f' / f is
    // (lambda f_(v + 2) / f + v - 2 - x) / 2, from f' = (f_(v - 2) - f) / 2
    // and Bessel's I_(nu - 1) - I_(nu + 1) = (2 nu / y) I_nu (DLMF
    // 10.29.1); where v + 2 is not a double apart from v, from Pearson's
    // density (x - b)^(f/2 - 1) e^(-(x - b) / (2 c)).
    if (from_density && std::fabs(du) > 0x1p-30 &&
        PearsonServes(log_t.hi, v, lambda)) {
      double log_slope_f = kNaN;
      if (v < 0x1p52 && density.m > 0.0) {
        const detail::Scaled above =
            detail::NoncentralDensitySum(x, v + 2.0, lambda);
        const double ratio = detail::ValueOf(
            {above.m / density.m, detail::Subtract(above.e, density.e)});
        log_slope_f = 0.5 * ((lambda * ratio + (v - 2.0)) - x);
      }
      const Pearson pe = PearsonOf(v, lambda);
      if (!std::isfinite(log_slope_f) && x > pe.b)
        log_slope_f = x * ((0.5 * pe.f - 1.0) / (x - pe.b) - 0.5 / pe.c);
      const double extra = 0.5 * (1.0 + log_slope_f - slope) * du * du;
      if (std::fabs(extra) < 0.25 * std::fabs(du))
        du += extra;
    }
    // Where the tail's gap to the target falls in proportion to x, step
    // after step down by a factor e or so, the gap closes only near x = 0,
    // and the steps in ln x would take hundreds of tails to get there: the
    // smallest double tried instead. Its gap at or past the target, or
    // within the residual's roundings, puts the quantile below it or at
    // the tails' resolution there; else the gap's line in x through both
    // points is the next step.
    if (du > 0.5 && last_du > 0.5 && x > kTiny) {
      const double ratio = std::exp(u - last_u);
      if (std::fabs(h / last_h - ratio) <= 0.005 * ratio) {
        const Residual low = ResidualAt(kTiny, v, lambda, log_t, lower);
        const double noise = 0x1p-50 * (1.0 + std::fabs(log_t.hi));
        if (std::isnan(low.h))
          break;
        if (std::fabs(low.h) <= noise || (low.h > 0.0) == (h > 0.0)) {
          Bracket tiny;
          tiny.above = kTiny;
          return NearestSubnormal(tiny, kNaN, v, lambda, log_t, lower);
        }
        Narrow(&b, kTiny, low.h, lower);
        du = std::log(x) - std::log(x * (low.h / (low.h - h)));
      }
    }
    double next = x * std::exp(-du);
    // Far out in the upper tail ln T falls about as x does, not ln x, and
    // an upward step in ln x overshoots by as much as it is long: the step
    // in x instead.
    if (!(next > b.below && next < b.above) && du < 0.0)
      next = x * (1.0 - du);
    const bool inside = next > b.below && next < b.above;
    const double change = std::fabs(du);
    if (change <= 0x1p-40 || (change < 1e-9 && change >= last_change)) {
      result = inside ? next : x;
      break;
    }
    if (!inside || !std::isfinite(du))
      break;
    last_change = change;
    last_u = u;
    last_h = h;
    last_du = du;
    x = next;
  }
  // The bracket closed in ln x, ten decades a step where it is open, then
  // by regula falsi in ln x with the Illinois halving (M. Dowell and P.
  // Jarratt, BIT 11, 1971), bisecting where that would not move inside,
  // down to adjacent doubles.
  int same_side = 0;
  for (int i = 0; i < kMaxBisections && std::isnan(result); ++i) {
    double mid;
    if (b.above == kInf) {
      mid = b.below > 0.0 ? std::fmin(1e10 * b.below, DBL_MAX) : 1.0;
    } else if (b.below == 0.0) {
      mid = std::fmax(1e-300 * b.above, kTiny);
    } else {
      const double u0 = std::log(b.below), u1 = std::log(b.above);
      mid = std::sqrt(b.below) * std::sqrt(b.above);
      if (std::isfinite(b.h_below) && std::isfinite(b.h_above) &&
          b.h_below != b.h_above) {
        const double guess =
            std::exp(u0 + (u1 - u0) * b.h_below / (b.h_below - b.h_above));
        if (guess > b.below && guess < b.above)
          mid = guess;
      }
    }
    if (!(mid > b.below && mid < b.above))
      break;
    const double h = ResidualAt(mid, v, lambda, log_t, lower).h;
    if (std::isnan(h))
      break;
    if (h == 0.0) {
      result = mid;
      break;
    }
    // h of the end kept twice in a row is halved, so that the guesses do
    // not creep from one side.
    const bool to_above = (h > 0.0) == lower;
    Narrow(&b, mid, h, lower);
    if (to_above) {
      same_side = same_side > 0 ? same_side + 1 : 1;
      if (same_side >= 2)
        b.h_below *= 0.5;
    } else {
      same_side = same_side < 0 ? same_side - 1 : -1;
      if (same_side <= -2)
        b.h_above *= 0.5;
    }
  }
  if (std::isnan(result))
    result = b.above < kInf ? b.above : b.below;
  if (result < DBL_MIN) {
    b.above = std::fmin(b.above, DBL_MIN);
    return NearestSubnormal(b, result, v, lambda, log_t, lower);
  }
  return result;
}

bool Invalid(double v, double lambda) { return !(v > 0.0) || !(lambda >= 0.0); }

// The quantile of the lower tail p (lower) or of the upper tail, given the
// probability t of that tail (and 1 - t, exact above 1/2).
double QuantileOf(double t, double v, double lambda, bool lower) {
  if (std::isnan(t) || Invalid(v, lambda) || t < 0.0 || t > 1.0)
    return kNaN;
  if (lambda == 0.0)
    return lower ? Quantile(t, v) : UpperQuantile(t, v);
  if (t == 0.0)
    return lower ? 0.0 : kInf;
  if (t == 1.0)
    return lower ? kInf : 0.0;
  if (v == kInf || lambda == kInf)
    return kInf;
  if (t > 0.5)
    return Solve(detail::Log(1.0 - t), v, lambda, !lower);
  return Solve(detail::Log(t), v, lambda, lower);
}

// The same from ln t, for log_t <= 0.
double QuantileOfLog(double log_t, double v, double lambda, bool lower) {
  if (std::isnan(log_t) || Invalid(v, lambda) || log_t > 0.0)
    return kNaN;
  if (lambda == 0.0)
    return lower ? QuantileFromLog(log_t, v) : UpperQuantileFromLog(log_t, v);
  if (log_t == -kInf)
    return lower ? 0.0 : kInf;
  if (log_t == 0.0)
    return lower ? kInf : 0.0;
  if (v == kInf || lambda == kInf)
    return kInf;
  if (log_t > -0.6931471805599453) // t > 1/2: the other tail, -expm1(ln t)
    return Solve(detail::Log(-std::expm1(log_t)), v, lambda, !lower);
  return Solve({log_t, 0.0}, v, lambda, lower);
}

} // namespace

double NoncentralQuantile(double p, double v, double lambda) {
  return QuantileOf(p, v, lambda, true);
}

double NoncentralUpperQuantile(double q, double v, double lambda) {
  return QuantileOf(q, v, lambda, false);
}

double NoncentralQuantileFromLog(double log_p, double v, double lambda) {
  return QuantileOfLog(log_p, v, lambda, true);
}

double NoncentralUpperQuantileFromLog(double log_q, double v, double lambda) {
  return QuantileOfLog(log_q, v, lambda, false);
}

} // namespace chisq

// SPDX-License-Identifier: MIT
// The noncentral chi-square distribution's tails as Poisson mixtures of
// central ones (DLMF 8.4.10 with the mixture of P. B. Patnaik, Biometrika
// 36, 1949), summed outward from their largest terms as C. G. Benton and K.
// Krishnamoorthy do (Comput. Stat. Data Anal. 43, 2003), with every
// recurrence run in its stable direction. With a = v / 2, z = x / 2, mu =
// lambda / 2, w_j the Poisson weights and g(b) = z^b e^-z / Gamma(b + 1),
// P(a + j, z) = sum_{i >= j} g(a + i), so that
//   lower tail = sum_i g(a + i) W(i),                W(i) = P(J <= i),
//   upper tail = Q(a, z) + D,  D = sum_i g(a + i) S(i),  S(i) = P(J > i),
// and lower = P(a, z) - D, every term positive. W and S are the incomplete
// gamma ratios at the whole shapes i + 1 and at mu, and g at a + i is the
// prefactor at that exact shape (noncentral_terms.cpp): no central ratio is
// taken at a shape a + i that a double does not hold. W grows with i by
// adding weights and S falls with it, so the lower tail is summed upward
// from an anchor below its largest term, D downward from one above; g's
// recurrence g(b + 1) = g(b) z / (b + 1) is stable either way. Each sum
// stops where the terms left, log-concave in i (the product of the
// log-concave g and Poisson tails), are bounded by a geometric series below
// a quarter of a unit of the sum; the side behind an anchor is bounded the
// same way and summed from a further anchor where it is not negligible.
//
// The lower tail is P(a, z) - D where that loses at most one bit (D at most
// half of P), and the sum over W otherwise, which is then short: the
// noncentrality has moved the tail far below the central one, and W is a
// deep Poisson lower tail over all its large terms. Where a is large beside
// mu, the central tails P(a + j, z) or Q(a + j, z) are summed over Poisson's
// window instead (Benton and Krishnamoorthy's own form), where their shapes
// are doubles; at large noncentrality the trapezoidal rule takes over
// (noncentral_trapezoid.cpp), past v + lambda = 1e20, and from shape 2^53
// on where the Poisson window is long, the saddlepoint
// (noncentral_saddlepoint.cpp). A tail above 1/2 is returned as 1 minus the
// smaller one, which that sum gives to within its own error times it.
#include "chisq/chisq.h"

#include "chisq/precise/gamma_ratios.h"
#include "chisq/precise/noncentral_terms.h"
#include "chisq/precise/tails.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace chisq {

namespace detail {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A sum stops when what is left is bounded below this share of it.
constexpr double kTolerance = 0x1p-56;

// Anchors are this many of the terms' widths from the estimated peak.
constexpr double kSpread = 9.0;

// Bounds on a run's length and on the anchors a sum takes, which no case
// the mixture serves comes near, so that every call returns.
constexpr double kMaxTerms = 12000.0;
constexpr int kMaxAnchors = 12;

// From this v + lambda on the saddlepoint serves.
constexpr double kSaddleSize = 1e20;

// Below this mean of the Poisson weights only their first terms count.
constexpr double kTinyMu = 0x1p-60;

// The plain sums serve where the largest term's index is below this (some
// ten thousand terms).
constexpr double kMaxPeak = 4e5;

// From this shape on a + j is not a double for every whole j, so that
// neither the central tails over Poisson's window nor the trapezoidal rule
// at small noncentrality serve, and the sums over g run across the whole
// window, some mu + 9 sqrt(mu) terms: past this mu the saddlepoint, whose
// error (of order 1 / a) is then below the doubles' precision, serves.
constexpr double kInexactShape = 0x1p53;
constexpr double kMaxWindow = 64.0;

// Factors of rescaling: a partial sum stays within the doubles however far
// its terms run from the anchor's, every factor below kLimit.
constexpr double kBig = 0x1p600;
constexpr double kSmall = 0x1p-600;
constexpr double kLimit = 0x1p400;
constexpr double kFinite = 0x1p1020;

// z = x / 2 in the terms' ratios; half the smallest double would round to
// 0, and the ratios that take it are negligible beside the first term.
double Half(double x) { return std::fmax(0.5 * x, DBL_TRUE_MIN); }

// s in units of exp(-unit): s.m exp(unit - s.e).
double In(Scaled s, DoubleDouble unit) {
  const DoubleDouble d = Subtract(s.e, unit);
  return ValueOf({s.m, d});
}

// s + t.
Scaled Plus(Scaled s, Scaled t) {
  if (t.m == 0.0 || std::isinf(t.e.hi))
    return s;
  if (s.m == 0.0 || std::isinf(s.e.hi))
    return t;
  if (t.e.hi < s.e.hi) // the larger first
    return Plus(t, s);
  return Fold(s.m + In(t, s.e), s.e, 0);
}

// The peak of the terms, roughly, and how far from it the anchor goes on
// the side the sum starts from: the i where the ratio of successive terms
// is 1, with the Poisson tail's ratio approximated in its far part; the
// terms fall from there as a Gaussian of variance 1 / (1 / (a + i) + 1 / i)
// where both g and the Poisson tail fall, of variance a + i where g alone
// does, and beyond mu as Poisson's own of variance mu.
struct Peak {
  double at, reach;
};

// (b + n) n = c for n >= 0, b >= 0: c / ((b + sqrt(b^2 + 4 c)) / 2), with
// the square root taken apart where c overflows.
double Root(double b, double c) {
  const double s = std::sqrt(c);
  const double t = b / s;
  return 2.0 * s / (t + std::sqrt(t * t + 4.0));
}

// kSpread of a width, or fewer steps where g's ratio over the first step,
// (a + at + 1) / z or its inverse, alone takes the terms down by 2^-64.
double Reach(double width, double at, double a, double z) {
  const double fall = std::fabs(std::log((a + at + 1.0) / z));
  const double steps = fall > 0.5 ? std::ceil(45.0 / fall) : kInf;
  return std::fmin(kSpread * width, steps);
}

// Both falling, with curvatures 1 / (a + at + 1) and 1 / (at + 1).
double BothWidth(double a, double at) {
  return 1.0 / std::sqrt(1.0 / (a + at + 1.0) + 1.0 / (at + 1.0));
}

// For sum g(a + i) W(i), from below: W(i + 1) / W(i) is about 1 + (mu -
// i) / (i + 1) below mu and 1 above, g's ratio z / (a + i + 1).
Peak LowerPeak(double a, double z, double mu) {
  const double n = Root(a, z * (mu + 1.0));
  const double at =
      std::fmax(0.0, std::fmax(z - a - 1.0, std::fmin(n - 1.0, mu)));
  const double width = at <= mu ? BothWidth(a, at) : std::sqrt(a + at + 1.0);
  return {at, Reach(width, at, a, z)};
}

// For sum g(a + i) S(i), from above: S(i + 1) / S(i) is about mu / (i + 2)
// above mu and 1 below.
Peak UpperPeak(double a, double z, double mu) {
  if (z - a - 1.0 < mu) {
    const double at = std::fmax(z - a - 1.0, 0.0);
    const double reach = std::fmin(Reach(std::sqrt(a + at + 1.0), at, a, z),
                                   (mu - at) + kSpread * std::sqrt(mu + 1.0));
    return {at, reach};
  }
  const double at =
      std::fmax(Root(a - 1.0 > 0.0 ? a - 1.0 : 0.0, z * mu) - 2.0, mu);
  return {at, Reach(BothWidth(a, at), at, a, z)};
}

// A sum of terms in units of its own, and what bounds the terms beyond the
// anchor: the first term and the ratio of the next one to it, at most.
struct Run {
  Scaled sum;
  Scaled first; // the anchor's term
  double ratio; // bound on the ratio of successive terms behind it
  double last;  // the index the run ended at
  bool cut;     // whether it stopped at kMaxTerms with terms still counting
};

// The running state of a sum of g(a + i) T(i), T a Poisson tail carried by
// adding weights: g = mg 2^(600 g_shift) exp(-g_unit), T = mt 2^(600
// t_shift) exp(-t_unit) and the weight the next step adds likewise, the sum
// in units of 2^(600 (g_shift + t_shift)) exp(-(g_unit + t_unit)). The
// factors are rescaled by powers of two, exactly, as they leave a range
// that keeps every product finite; g and the weight are recomputed from
// their direct forms every kRefresh steps, so that the roundings of their
// recurrences add up over no more steps than that. The tail, carried over
// the whole run by its additions, and the sum keep their roundings apart
// (mt_lo, sum_lo), which would otherwise add up over a thousand steps to
// tens of units.
struct Terms {
  double mg, mt, mw, sum, term;
  double mt_lo = 0.0, sum_lo = 0.0;
  DoubleDouble g_unit, t_unit;
  int g_shift = 0, t_shift = 0;

  // g's factor, and the tail's, scaled down by 2^600.
  void ScaleG() {
    mg *= kSmall;
    ++g_shift;
    if (mt <= kLimit * kSmall && mw <= kLimit * kSmall) {
      mt *= kBig;
      mt_lo *= kBig;
      mw *= kBig;
      --t_shift;
    } else {
      sum *= kSmall;
      sum_lo *= kSmall;
    }
  }
  void ScaleT() {
    mt *= kSmall;
    mt_lo *= kSmall;
    mw *= kSmall;
    ++t_shift;
    if (mg <= kLimit * kSmall) {
      mg *= kBig;
      --g_shift;
    } else {
      sum *= kSmall;
      sum_lo *= kSmall;
    }
  }

  // Whether the exponents are small enough that double-double resolves a
  // step's change in them to a unit of the terms: past 1e15 a recomputed
  // factor would differ from the recurrence's by more than it corrects.
  bool Refreshable() const {
    return std::fabs(g_unit.hi) < 1e15 && std::fabs(t_unit.hi) < 1e15;
  }

  // A value s in the sum's units.
  double InSum(const Scaled &s) const {
    const double k = 600.0 * (g_shift + t_shift);
    return In(s, Subtract(Add(g_unit, t_unit), TimesLn2(k)));
  }

  // The value s in g's units (for_g) or the tail's.
  double Relative(const Scaled &s, bool for_g) const {
    const int shift = for_g ? g_shift : t_shift;
    const double k = 600.0 * shift;
    const DoubleDouble unit = Subtract(for_g ? g_unit : t_unit, TimesLn2(k));
    return In(s, unit);
  }

  // g times step (a ratio of successive g), the weight added to the tail
  // and the next weight from it: every factor kept below kLimit, so that no
  // product of two overflows, by moving its scale into the shifts (and the
  // sum's units with it) before a step would take it past.
  void Step(double step, double next_weight_factor) {
    // A factor's scale goes to the other factor where that is small enough
    // to take it (the terms and the sum stay as they are), else to the sum;
    // first so far that the step's product is finite, then below kLimit.
    for (int k = 0; k < 4 && mg > kFinite / step; ++k)
      ScaleG();
    mg *= step;
    for (int k = 0; k < 4 && mg > kLimit; ++k)
      ScaleG();
    const DoubleDouble tail = TwoSum(mt, mw);
    mt = tail.hi;
    mt_lo += tail.lo;
    for (int k = 0; k < 4 && mw > kFinite / next_weight_factor; ++k)
      ScaleT();
    mw *= next_weight_factor;
    for (int k = 0; k < 4 && (mt > kLimit || mw > kLimit); ++k)
      ScaleT();
    term = mg * mt + mg * mt_lo;
    const DoubleDouble total = TwoSum(sum, term);
    sum = total.hi;
    sum_lo += total.lo;
    if (sum > kLimit) {
      sum *= kSmall;
      sum_lo *= kSmall;
      mg *= kSmall;
      term *= kSmall;
      ++g_shift;
    } else if (sum < kSmall && term < kSmall) {
      sum *= kBig;
      sum_lo *= kBig;
      mg *= kBig;
      term *= kBig;
      --g_shift;
    }
  }

  Scaled Sum() const {
    return Fold(sum + sum_lo, Add(g_unit, t_unit), g_shift + t_shift);
  }
};

// Steps between recomputations of g and the weights.
constexpr int kRefresh = 32;

// sum_{i = from}^{to} g(a + i) W(i), upward, to = +inf for a sum that stops
// where its rest is negligible.
Run LowerRun(double a, double x, double mu, double lambda, double from,
             double to) {
  const double z = Half(x);
  const Scaled g = Fold(ShiftedFactor(a, from, x));
  Scaled w_next;
  const Scaled w_tail = Fold(PoissonTail(from, lambda, true, &w_next));
  if (std::isinf(g.e.hi) || std::isinf(w_tail.e.hi)) // beyond the doubles
    return {{0.0, {kInf, 0.0}}, {0.0, {kInf, 0.0}}, 0.0, from, false};
  // The tail's units those of the larger of W and the next weight, so that
  // neither overflows.
  const Scaled w_next_folded = Fold(w_next);
  Terms t;
  t.g_unit = g.e;
  t.t_unit = w_tail.e.hi <= w_next_folded.e.hi ? w_tail.e : w_next_folded.e;
  t.mg = g.m;
  t.mt = In(w_tail, t.t_unit);
  t.mw = In(w_next_folded, t.t_unit); // w_(from + 1)
  t.term = t.sum = t.mg * t.mt;
  // Behind the anchor: g(a + i - 1) / g(a + i) = (a + i) / z, and
  // W(i - 1) / W(i) = 1 - w_i / W(i).
  const double behind =
      from > 0.0 ? (a + from) / z *
                       (1.0 - In(PoissonWeight(from, lambda), t.t_unit) / t.mt)
                 : 0.0;
  const Scaled first = {t.term, Add(t.g_unit, t.t_unit)};
  double i = from;
  const double stop = std::fmin(to, from + kMaxTerms);
  bool converged = to < kInf;
  for (int steps = 1; i < stop; i += 1.0, ++steps) {
    const double step = z / (a + i + 1.0);
    // The terms ahead fall at least as fast as now: g's ratio falls, and so
    // does W's, 1 + w_(i+1) / W(i).
    const double ratio = step * (1.0 + t.mw / t.mt);
    if (to == kInf && ratio < 1.0 &&
        t.term * ratio <= kTolerance * t.sum * (1.0 - ratio)) {
      converged = true;
      break;
    }
    // Past Poisson's bulk W is 1 to 2^-60 (S(i) <= w_(i+1) / (1 - mu /
    // (i + 2))): the rest is sum_(m > i) g(a + m) = P(a + i + 1, z), taken
    // directly where that shape is a double, which spares the long run of
    // g's slow fall when a is large.
    if (to == kInf && i + 2.0 > mu &&
        t.mw * (i + 2.0) <= 0x1p-60 * t.mt * ((i + 2.0) - mu) &&
        TwoSum(a, i + 1.0).lo == 0.0) {
      t.sum += t.InSum(CentralTail(a + (i + 1.0), x, true));
      converged = true;
      break;
    }
    t.Step(step, mu / (i + 2.0));
    if (steps % kRefresh == 0 && t.Refreshable()) {
      t.mg = t.Relative(ShiftedFactor(a, i + 1.0, x), true);
      t.mw = t.Relative(PoissonWeight(i + 2.0, lambda), false);
    }
  }
  return {t.Sum(), first, behind, i, !converged};
}

// sum_{i = to}^{from} g(a + i) S(i), downward from `from`; to = -1 for a sum
// that stops where its rest is negligible or at 0.
Run UpperRun(double a, double x, double mu, double lambda, double from,
             double to) {
  const double z = Half(x);
  const Scaled g = Fold(ShiftedFactor(a, from, x));
  Scaled w_next;
  const Scaled s_tail = Fold(PoissonTail(from, lambda, false, &w_next));
  if (std::isinf(g.e.hi) || std::isinf(s_tail.e.hi)) // beyond the doubles
    return {{0.0, {kInf, 0.0}}, {0.0, {kInf, 0.0}}, 0.0, from, false};
  // The tail's units those of the larger of S and the weight, so that
  // neither overflows.
  const Scaled w_here = Fold(PoissonWeight(from, lambda));
  Terms t;
  t.g_unit = g.e;
  t.t_unit = s_tail.e.hi <= w_here.e.hi ? s_tail.e : w_here.e;
  t.mg = g.m;
  t.mt = In(s_tail, t.t_unit);
  t.mw = In(w_here, t.t_unit); // w_from
  t.term = t.sum = t.mg * t.mt;
  // Ahead of the anchor: g(a + i + 1) / g(a + i) = z / (a + i + 1), and
  // S(i + 1) / S(i) = 1 - w_(i+1) / S(i).
  const double behind =
      z / (a + from + 1.0) * (1.0 - In(w_next, t.t_unit) / t.mt);
  const Scaled first = {t.term, Add(t.g_unit, t.t_unit)};
  const bool open = to < 0.0;
  const double end = open ? std::fmax(0.0, from - kMaxTerms) : to;
  bool converged = !open || end == 0.0;
  double i = from;
  for (int steps = 1; i > end; i -= 1.0, ++steps) {
    const double step = (a + i) / z;
    // The terms below fall at least as fast as now: g's ratio falls, and so
    // does S's, 1 + w_i / S(i).
    const double ratio = step * (1.0 + t.mw / t.mt);
    if (open && ratio < 1.0 &&
        t.term * ratio <= kTolerance * t.sum * (1.0 - ratio)) {
      converged = true;
      break;
    }
    t.Step(step, i / mu);
    if (steps % kRefresh == 0 && i > 1.0 && t.Refreshable()) {
      t.mg = t.Relative(ShiftedFactor(a, i - 1.0, x), true);
      t.mw = t.Relative(PoissonWeight(i - 1.0, lambda), false);
    }
  }
  return {t.Sum(), first, behind, i, !converged};
}

// sum_j w_j T(a + j), the mixture as Benton and Krishnamoorthy sum it,
// where the central tails' shapes are doubles: T = Q carried upward from an
// anchor below the terms' peak (Q(b + 1) = Q(b) + g(b)), or P downward from
// one above it (P(b - 1) = P(b) + g(b - 1)), the run over Poisson's window
// alone, where the sums over W and S run over g's, much wider where a is
// large beside mu. The Terms' factor g is here the weight w_j, their tail
// T, their weight g. False where the anchor's shape a + j is not a double,
// where the terms behind the anchor count, or where the run is too long.
bool WeightedRun(double a, double x, double mu, double lambda, bool lower,
                 Scaled *out) {
  const double z = Half(x);
  // The density's peak: (j + 1) (a + j) = mu z.
  const double n = Root(a > 1.0 ? a - 1.0 : 0.0, mu * z);
  const double jd = std::fmax(0.0, n - 1.0);
  // The upper tail's terms peak above both mu and jd, the lower's below.
  const double at = lower ? std::fmin(mu, jd) : std::fmax(mu, jd);
  const double spread = kSpread * std::sqrt(at + 1.0);
  const double from =
      lower ? std::ceil(at + spread) : std::floor(std::fmax(0.0, at - spread));
  if (TwoSum(a, from).lo != 0.0)
    return false;
  const double b = a + from;
  const Scaled w = Fold(PoissonWeight(from, lambda));
  const Scaled tail = Fold(CentralTail(b, x, lower));
  const Scaled g0 = Prefactor(b, x).factor; // g(b)
  if (std::isinf(w.e.hi) || std::isinf(tail.e.hi) || std::isinf(g0.e.hi))
    return false;
  Terms t;
  t.g_unit = w.e;
  t.t_unit = tail.e;
  t.mg = w.m;
  t.mt = In(tail, t.t_unit);
  // The first increment: g(b) upward, g(b - 1) = g(b) b / z downward.
  t.mw = In(g0, t.t_unit) * (lower ? b / z : 1.0);
  if (!std::isfinite(t.mw))
    return false;
  t.term = t.sum = t.mg * t.mt;
  // Behind the anchor the terms fall at least as fast as w_j T: for the
  // upper tail j / mu (1 - g(b - 1) / Q(b)), for the lower mu / (j + 1)
  // (1 - g(b) / P(b)).
  const double behind =
      lower
          ? mu / (from + 1.0) * (1.0 - In(g0, t.t_unit) / t.mt)
          : (from > 0.0 ? from / mu * (1.0 - In(g0, t.t_unit) * (b / z) / t.mt)
                        : 0.0);
  const double first = t.term;
  double j = from;
  bool converged = false;
  for (int steps = 1; steps <= kMaxTerms; ++steps) {
    if (lower && j <= 0.0) {
      converged = true;
      break;
    }
    const double step = lower ? j / mu : mu / (j + 1.0);
    const double ratio = step * (1.0 + t.mw / t.mt);
    if (ratio < 1.0 && t.term * ratio <= kTolerance * t.sum * (1.0 - ratio)) {
      converged = true;
      break;
    }
    // The increment after this one: g(a + j + 1) = g(a + j) z / (a + j + 1)
    // upward, g(a + j - 2) = g(a + j - 1) (a + j - 1) / z downward.
    const double next = lower ? (a + (j - 1.0)) / z : z / (a + (j + 1.0));
    t.Step(step, next);
    j += lower ? -1.0 : 1.0;
    if (steps % kRefresh == 0 && t.Refreshable() && j > 1.0) {
      t.mg = t.Relative(PoissonWeight(j, lambda), true);
      t.mw = t.Relative(ShiftedFactor(a, lower ? j - 1.0 : j, x), false);
    }
  }
  if (!converged)
    return false;
  const Scaled sum = t.Sum();
  if (behind > 0.0) {
    if (!(behind < 1.0))
      return false;
    const Scaled rest = {first * behind / (1.0 - behind),
                         Add(t.g_unit, t.t_unit)};
    if (!(In(rest, sum.e) <= kTolerance * sum.m))
      return false;
  }
  *out = sum;
  return true;
}

// Whether the terms behind a run's anchor, first r + first r^2 + ..., are
// negligible beside the sum.
bool BehindNegligible(const Run &run, const Scaled &sum) {
  if (run.first.m == 0.0) // a run beyond the doubles
    return true;
  if (!(run.ratio < 1.0))
    return run.ratio <= 0.0;
  const Scaled rest = {run.first.m * run.ratio / (1.0 - run.ratio),
                       run.first.e};
  return In(rest, sum.e) <= kTolerance * sum.m;
}

// The whole lower sum over W.
// False where the sum would take more than kMaxTerms terms a run.
bool LowerSum(double a, double x, double mu, double lambda, Scaled *out) {
  const Peak peak = LowerPeak(a, Half(x), mu);
  double reach = peak.reach;
  double from = std::floor(std::fmax(0.0, peak.at - reach));
  Run run = LowerRun(a, x, mu, lambda, from, kInf);
  if (run.cut)
    return false;
  Scaled sum = run.sum;
  for (int anchors = 1;
       anchors < kMaxAnchors && from > 0.0 && !BehindNegligible(run, sum);
       ++anchors) {
    if (reach > kMaxTerms)
      return false;
    const double to = from - 1.0;
    from = std::floor(std::fmax(0.0, from - reach));
    reach *= 2.0;
    run = LowerRun(a, x, mu, lambda, from, to);
    sum = Plus(sum, run.sum);
  }
  *out = sum;
  return true;
}

// D = sum_i g(a + i) S(i), and the index its downward sum ended at; false
// where it would take more than kMaxTerms terms a run.
bool UpperSum(double a, double x, double mu, double lambda, double *end,
              Scaled *out) {
  const Peak peak = UpperPeak(a, Half(x), mu);
  double reach = peak.reach;
  double from = std::ceil(peak.at + reach);
  Run run = UpperRun(a, x, mu, lambda, from, -1.0);
  if (run.cut)
    return false;
  *end = run.last;
  Scaled sum = run.sum;
  for (int anchors = 1; anchors < kMaxAnchors && !BehindNegligible(run, sum);
       ++anchors) {
    if (reach > kMaxTerms)
      return false;
    const double to = from + 1.0;
    from = std::ceil(from + reach);
    reach *= 2.0;
    run = UpperRun(a, x, mu, lambda, from, to);
    sum = Plus(sum, run.sum);
  }
  *out = sum;
  return true;
}

// Q(a, z) <= g(a - 1) z / (z - a + 1) = g(a) a / (z - a + 1) for z > a - 1
// (t^(a-1) <= z^(a-1) e^((a-1)(t-z)/z) under the integral): whether that is
// negligible beside the sum.
bool CentralUpperNegligible(double a, double x, const Scaled &sum) {
  const double z = Half(x);
  if (!(z - a + 1.0 > 0.0))
    return false;
  const Scaled g = Prefactor(a, x).factor;
  const Scaled bound = {g.m * (a / (z - a + 1.0)), g.e};
  return In(bound, sum.e) <= kTolerance * sum.m;
}

} // namespace

Scaled NoncentralTailSum(double x, double v, double lambda, bool lower) {
  const double a = Shape(v);
  const double mu = 0.5 * lambda;
  if (lambda == 0.0)
    return CentralTail(a, x, lower);
  if (mu < kTinyMu) {
    // The mixture's first terms: lower = e^-mu (P(a) + mu P(a + 1) + ...),
    // P(a) within mu of itself; upper = Q(a) + mu g(a) (1 + O(mu z / a)).
    if (mu * Half(x) < kTinyMu * (a + 1.0)) {
      if (lower)
        return CentralTail(a, x, true);
      const Scaled g = Prefactor(a, x).factor;
      return Plus(CentralTail(a, x, false), Fold({g.m * mu, g.e}));
    }
    if (mu < 0x1p-900) // weights whose ratios leave the doubles
      return SaddlepointTail(x, v, lambda, lower);
  }
  // Past this many degrees of freedom and noncentrality together the
  // saddlepoint's error, of order 1 / (v + lambda), is below the doubles'.
  if (v + lambda > kSaddleSize)
    return SaddlepointTail(x, v, lambda, lower);
  Scaled rule;
  if (TrapezoidTail(x, v, lambda, lower, &rule))
    return rule;
  if (a >= kInexactShape && mu > kMaxWindow)
    return SaddlepointTail(x, v, lambda, lower);
  // The upper tail sums over S alone; the lower one may take either sum.
  const double upper_peak = UpperPeak(a, Half(x), mu).at;
  const double peak_at =
      lower ? std::fmax(LowerPeak(a, Half(x), mu).at, upper_peak) : upper_peak;
  if (!(peak_at < kMaxPeak)) {
    // Beyond the plain sums' reach: this tail as 1 minus the other where
    // that is the smaller and the rule gives it, else the saddlepoint.
    // Two standard deviations from the mean the tail beyond is below 1/5
    // (Cantelli's inequality): the other one is then not the smaller.
    const double beyond = lower ? (v + lambda) - x : x - (v + lambda);
    const bool other_larger =
        beyond > 2.0 * std::sqrt(2.0 * (v + 2.0 * lambda));
    if (!other_larger && TrapezoidTail(x, v, lambda, !lower, &rule) &&
        ValueOf(rule) <= 0.5)
      return {1.0 - ValueOf(rule), {0.0, 0.0}};
    return SaddlepointTail(x, v, lambda, lower);
  }
  // Where a is large beside mu and z near it, g's terms spread far wider
  // than Poisson's: the central tails summed over Poisson's window, where
  // their shapes are doubles.
  Scaled direct;
  if (a >= mu && std::fabs(std::log(Half(x) / (a + mu + 1.0))) < 1.0 &&
      WeightedRun(a, x, mu, lambda, lower, &direct))
    return direct;
  double end = 0.0;
  Scaled d;
  if (!lower) {
    if (!UpperSum(a, x, mu, lambda, &end, &d))
      return SaddlepointTail(x, v, lambda, lower);
    if (end > 0.0 && CentralUpperNegligible(a, x, d))
      return d;
    return Plus(d, CentralTail(a, x, false));
  }
  // The lower tail from P(a, z) - D where D is at most half of P.
  const Peak peak = LowerPeak(a, Half(x), mu);
  if (peak.at >= mu - 3.0 * std::sqrt(mu) &&
      UpperSum(a, x, mu, lambda, &end, &d)) {
    const Scaled p = CentralTail(a, x, true);
    const double share = d.m == 0.0 ? 0.0 : In(d, p.e) / p.m;
    if (share <= 0.5)
      return {p.m * (1.0 - share), p.e};
  }
  Scaled sum;
  if (!LowerSum(a, x, mu, lambda, &sum))
    return SaddlepointTail(x, v, lambda, lower);
  return sum;
}

} // namespace detail

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool Invalid(double x, double v, double lambda) {
  return std::isnan(x) || !(v > 0.0) || !(lambda >= 0.0);
}

// Where the whole distribution lies beyond every finite x.
bool AllBeyond(double v, double lambda) { return v == kInf || lambda == kInf; }

// The tail, summed by itself; where it is above 1/2, 1 minus the other
// where that is the smaller: the larger tail's own sum adds the roundings
// of all its terms, 1 - S only S's error times S (below 1/2 of it).
double Tail(double x, double v, double lambda, bool lower) {
  const double t =
      detail::ValueOf(detail::NoncentralTailSum(x, v, lambda, lower));
  if (t <= 0.5)
    return t;
  const double s =
      detail::ValueOf(detail::NoncentralTailSum(x, v, lambda, !lower));
  return s <= 0.5 ? 1.0 - s : std::fmin(t, 1.0);
}

// ln of the tail (lower or not): its sum's logarithm where it is at most
// 1/2, ln(1 - the other) where that is the smaller.
double LogTail(double x, double v, double lambda, bool lower) {
  const detail::Scaled t = detail::NoncentralTailSum(x, v, lambda, lower);
  if (detail::ValueOf(t) <= 0.5)
    return detail::LogOf(t);
  return std::log1p(
      -detail::ValueOf(detail::NoncentralTailSum(x, v, lambda, !lower)));
}

} // namespace

double NoncentralLowerTail(double x, double v, double lambda) {
  if (Invalid(x, v, lambda))
    return kNaN;
  if (lambda == 0.0)
    return LowerTail(x, v);
  if (x <= 0.0 || (AllBeyond(v, lambda) && x < kInf))
    return 0.0;
  if (x == kInf)
    return 1.0;
  return Tail(x, v, lambda, true);
}

double NoncentralUpperTail(double x, double v, double lambda) {
  if (Invalid(x, v, lambda))
    return kNaN;
  if (lambda == 0.0)
    return UpperTail(x, v);
  if (x <= 0.0 || (AllBeyond(v, lambda) && x < kInf))
    return 1.0;
  if (x == kInf)
    return 0.0;
  return Tail(x, v, lambda, false);
}

double NoncentralLogLowerTail(double x, double v, double lambda) {
  if (Invalid(x, v, lambda))
    return kNaN;
  if (lambda == 0.0)
    return LogLowerTail(x, v);
  if (x <= 0.0 || (AllBeyond(v, lambda) && x < kInf))
    return -kInf;
  if (x == kInf)
    return 0.0;
  return LogTail(x, v, lambda, true);
}

double NoncentralLogUpperTail(double x, double v, double lambda) {
  if (Invalid(x, v, lambda))
    return kNaN;
  if (lambda == 0.0)
    return LogUpperTail(x, v);
  if (x <= 0.0 || (AllBeyond(v, lambda) && x < kInf))
    return 0.0;
  if (x == kInf)
    return -kInf;
  return LogTail(x, v, lambda, false);
}

} // namespace chisq

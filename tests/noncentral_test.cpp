// SPDX-License-Identifier: MIT
// The noncentral distribution's functions against mpmath's true values
// (tests/fixtures/make_noncentral.py): both tails, their logarithms, the
// density and its logarithm at every point of the fixture, each held to the
// bound the header states, with each region's worst printed beside its
// bound; then the values fixed by convention, and a test's power.
#include "chisq/chisq.h"
#include "tests/fixture_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kUnit = 0x1p-52;
const double kInf = HUGE_VAL;

using Row = FixtureRow;

const Fixture &Read() {
  static const Fixture fixture = ReadFixture("noncentral.txt", 9, 6);
  return fixture;
}

const std::vector<Row> &Rows(const std::string &kind) {
  return Read().Rows(kind);
}

// Regions for the worst errors: by v, by lambda and by the smaller tail S.
const char *const kVRegions[] = {"v small", "v textbook", "v large"};
const char *const kLambdaRegions[] = {"lambda small", "lambda moderate",
                                      "lambda large"};
const char *const kTailRegions[] = {"body", "deep", "beyond"};

int VRegion(double v) { return v < 2 ? 0 : v <= 1000 ? 1 : 2; }
int LambdaRegion(double lambda) {
  return lambda < 1 ? 0 : lambda <= 100 ? 1 : 2;
}
int TailRegion(double log_s) {
  return log_s >= std::log(1e-3) ? 0 : log_s >= std::log(1e-300) ? 1 : 2;
}

struct Cell {
  int rows = 0, failures = 0;
  double error = 0.0, bound = 0.0;
  std::string where;
};

std::string Text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The worst error of one function in each region, as a share of the bound
// there, and the first few rows out of bounds in full.
class Tally {
public:
  explicit Tally(const char *function) : function_(function) {}

  void See(int v, int lambda, int tail, double error, double bound,
           const std::string &where, double got, const std::string &truth) {
    if (!(error >= 0.0)) // NaN
      error = kInf;
    Cell &cell = cells_[v][lambda][tail];
    ++cell.rows;
    if (cell.rows == 1 || error / bound > cell.error / cell.bound) {
      cell.error = error;
      cell.bound = bound;
      cell.where = where;
    }
    if (error <= bound)
      return;
    if (++cell.failures <= kShown)
      ADD_FAILURE() << function_ << "(" << where << ") = " << Text(got)
                    << ", true " << truth << ": error " << Text(error)
                    << " u, bound " << Text(bound) << " u";
  }

  ~Tally() {
    for (int v = 0; v < 3; ++v)
      for (int l = 0; l < 3; ++l)
        for (int t = 0; t < 3; ++t) {
          const Cell &cell = cells_[v][l][t];
          if (cell.rows == 0)
            continue;
          std::printf("%-22s %-10s %-15s %-6s %4d rows: worst %8.3g u of "
                      "%8.3g u at %s\n",
                      function_, kVRegions[v], kLambdaRegions[l],
                      kTailRegions[t], cell.rows, cell.error, cell.bound,
                      cell.where.c_str());
          if (cell.failures > kShown)
            ADD_FAILURE() << function_ << ": " << cell.failures - kShown
                          << " more rows out of bounds";
        }
  }

private:
  static constexpr int kShown = 3;
  const char *function_;
  Cell cells_[3][3][3];
};

std::string Arguments(double x, double v, double lambda,
                      const char *first = "x") {
  return std::string(first) + "=" + Text(x) + ", v=" + Text(v) +
         ", lambda=" + Text(lambda);
}

TEST(Noncentral, FixtureIsWhole) {
  for (const char *kind : {"T", "Q", "UQ", "LQ", "LUQ"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Read().counted.count(kind)) << "no count of the rows";
    EXPECT_EQ(Rows(kind).size(), Read().counted.at(kind));
    EXPECT_GT(Rows(kind).size(), std::string(kind) == "T" ? 500u : 20u);
  }
}

// Row T: x v lambda lower upper loglower logupper density logdensity.
// Errors relative to the truth read as a double: for the tails and the
// density where that is a normal double; for the log tails everywhere, a
// truth below the smallest normal counted as that; for the log density
// relative from |ln f| = 1 on and absolute below.
TEST(Noncentral, TailsDensityAndTheirLogsWithinTheirBounds) {
  enum Measure { kRatio, kLogTail, kLogDensity };
  struct Function {
    const char *name;
    double (*f)(double, double, double);
    std::size_t column, log_column;
    Measure measure;
  };
  const Function functions[] = {
      {"NoncentralLowerTail", chisq::NoncentralLowerTail, 3, 5, kRatio},
      {"NoncentralUpperTail", chisq::NoncentralUpperTail, 4, 6, kRatio},
      {"NoncentralLogLowerTail", chisq::NoncentralLogLowerTail, 5, 5, kLogTail},
      {"NoncentralLogUpperTail", chisq::NoncentralLogUpperTail, 6, 6, kLogTail},
      {"NoncentralDensity", chisq::NoncentralDensity, 7, 8, kRatio},
      {"NoncentralLogDensity", chisq::NoncentralLogDensity, 8, 8, kLogDensity},
  };
  for (const Function &function : functions) {
    Tally tally(function.name);
    for (const Row &row : Rows("T")) {
      const double x = row.value[0], v = row.value[1], lambda = row.value[2];
      const double truth = row.value[function.column];
      const double log_truth = row.value[function.log_column];
      const double log_s = std::fmin(row.value[5], row.value[6]);
      const double got = function.f(x, v, lambda);
      double error = 0.0, bound = 0.0;
      switch (function.measure) {
      case kRatio:
        if (!(truth >= DBL_MIN && truth <= DBL_MAX))
          continue;
        error = std::fabs(got - truth) / truth / kUnit;
        bound = 32 + 4 * std::fabs(log_truth);
        break;
      case kLogTail:
        error = std::fabs(got - truth) / std::fmax(std::fabs(truth), DBL_MIN) /
                kUnit;
        bound = 32 + 4 * std::fabs(log_s);
        break;
      case kLogDensity:
        error =
            std::fabs(got - truth) / std::fmax(std::fabs(truth), 1.0) / kUnit;
        bound = 32 + 4 * std::fabs(truth);
        break;
      }
      tally.See(VRegion(v), LambdaRegion(lambda), TailRegion(log_s), error,
                bound, Arguments(x, v, lambda), got, row.text[function.column]);
    }
  }
}

// Rows Q and UQ: p v lambda x f logf, the relative error of x within
// max(32, kappa (32 + 4 |ln p|)), kappa = p / (x f(x)); rows LQ and LUQ:
// ln p v lambda x f logf, within max(32, 32 kappa_L), kappa_L = |ln p| p /
// (x f(x)). A true x below the smallest normal double is met by the
// nearest double or within that bound.
TEST(Noncentral, QuantilesWithinTheirBounds) {
  struct Function {
    const char *name;
    double (*f)(double, double, double);
    const char *kind;
    bool from_log;
  };
  const Function functions[] = {
      {"NoncentralQuantile", chisq::NoncentralQuantile, "Q", false},
      {"NoncentralUpperQuantile", chisq::NoncentralUpperQuantile, "UQ", false},
      {"NoncentralQuantileFromLog", chisq::NoncentralQuantileFromLog, "LQ",
       true},
      {"NoncentralUpperQuantileFromLog", chisq::NoncentralUpperQuantileFromLog,
       "LUQ", true},
  };
  for (const Function &function : functions) {
    Tally tally(function.name);
    for (const Row &row : Rows(function.kind)) {
      const double p = row.value[0], v = row.value[1], lambda = row.value[2];
      const double x = row.value[3], log_f = row.value[5];
      const double got = function.f(p, v, lambda);
      const double log_p = function.from_log ? p : std::log(p);
      const double log_x_f = std::log(x) + log_f;
      double bound;
      if (function.from_log) {
        const double kappa =
            std::exp(std::log(std::fabs(log_p)) + log_p - log_x_f);
        bound = std::fmax(32, 32 * kappa);
      } else {
        const double kappa = std::exp(log_p - log_x_f);
        bound = std::fmax(32, kappa * (32 + 4 * std::fabs(log_p)));
      }
      double error = std::fabs(got - x) / x / kUnit;
      if (x < DBL_MIN && (got == x || (x <= DBL_TRUE_MIN && got == 0.0)))
        error = 0.0;
      const double log_s = std::fmin(log_p, std::log(-std::expm1(log_p)));
      tally.See(VRegion(v), LambdaRegion(lambda), TailRegion(log_s), error,
                bound,
                Arguments(p, v, lambda, function.from_log ? "ln p" : "p"), got,
                row.text[3]);
    }
  }
}

// The values fixed by convention.
TEST(Noncentral, ExactValuesAtTheEdges) {
  using F = double (*)(double, double, double);
  struct Named {
    const char *name;
    F f;
  };
  const Named lower = {"NoncentralLowerTail", chisq::NoncentralLowerTail},
              upper = {"NoncentralUpperTail", chisq::NoncentralUpperTail},
              log_lower = {"NoncentralLogLowerTail",
                           chisq::NoncentralLogLowerTail},
              log_upper = {"NoncentralLogUpperTail",
                           chisq::NoncentralLogUpperTail},
              density = {"NoncentralDensity", chisq::NoncentralDensity},
              log_density = {"NoncentralLogDensity",
                             chisq::NoncentralLogDensity};
  const Named all[] = {lower,     upper,   log_lower,
                       log_upper, density, log_density};
  const double nan = std::nan("");
  struct Case {
    Named f;
    double x, v, lambda, want;
  };
  std::vector<Case> cases;
  // NaN for a NaN argument, v <= 0 or lambda < 0.
  const double undefined[][3] = {{nan, 3.0, 1.0},   {1.0, nan, 1.0},
                                 {1.0, 3.0, nan},   {1.0, 0.0, 1.0},
                                 {1.0, -1.0, 1.0},  {1.0, 3.0, -1.0},
                                 {1.0, 3.0, -kInf}, {1.0, -kInf, 1.0},
                                 {kInf, 0.0, 2.0},  {-1.0, 3.0, -DBL_TRUE_MIN}};
  for (const Named &f : all)
    for (const auto &a : undefined)
      cases.push_back({f, a[0], a[1], a[2], nan});
  for (double v : {1e-3, 1.0, 3.0, 1e6, kInf})
    for (double lambda : {1e-300, 1.0, 20.0, 1e4, kInf}) {
      for (double x : {-1.0, -DBL_TRUE_MIN, -kInf, 0.0}) {
        cases.push_back({lower, x, v, lambda, 0.0});
        cases.push_back({upper, x, v, lambda, 1.0});
        cases.push_back({log_lower, x, v, lambda, -kInf});
        cases.push_back({log_upper, x, v, lambda, 0.0});
      }
      for (double x : {-1.0, -kInf, kInf}) {
        cases.push_back({density, x, v, lambda, 0.0});
        cases.push_back({log_density, x, v, lambda, -kInf});
      }
      if (v == kInf || lambda == kInf) {
        // All of the distribution beyond every finite x.
        for (double x : {1.0, 1e300}) {
          cases.push_back({lower, x, v, lambda, 0.0});
          cases.push_back({upper, x, v, lambda, 1.0});
          cases.push_back({density, x, v, lambda, 0.0});
        }
        continue;
      }
      cases.push_back({lower, kInf, v, lambda, 1.0});
      cases.push_back({upper, kInf, v, lambda, 0.0});
      cases.push_back({log_lower, kInf, v, lambda, 0.0});
      cases.push_back({log_upper, kInf, v, lambda, -kInf});
    }
  // The density at 0: +inf below two degrees of freedom, e^(-lambda/2) / 2
  // at two, 0 above.
  cases.push_back({density, 0.0, 1.0, 3.0, kInf});
  cases.push_back({density, 0.0, 2.0, 3.0, 0.5 * std::exp(-1.5)});
  cases.push_back({log_density, 0.0, 2.0, 3.0, std::log(0.5) - 1.5});
  cases.push_back({density, 0.0, 3.0, 3.0, 0.0});
  // lambda = 0 is the central distribution.
  for (double x : {1e-300, 0.5, 3.0, 40.0, 1e4})
    for (double v : {1e-3, 1.0, 7.5, 1e6}) {
      cases.push_back({lower, x, v, 0.0, chisq::LowerTail(x, v)});
      cases.push_back({upper, x, v, 0.0, chisq::UpperTail(x, v)});
      cases.push_back({log_lower, x, v, 0.0, chisq::LogLowerTail(x, v)});
      cases.push_back({log_upper, x, v, 0.0, chisq::LogUpperTail(x, v)});
      cases.push_back({density, x, v, 0.0, chisq::Density(x, v)});
      cases.push_back({log_density, x, v, 0.0, chisq::LogDensity(x, v)});
    }
  for (const Case &c : cases) {
    const double got = c.f.f(c.x, c.v, c.lambda);
    const bool same = std::isnan(c.want) ? std::isnan(got) : got == c.want;
    EXPECT_TRUE(same) << c.f.name << "(" << Arguments(c.x, c.v, c.lambda)
                      << ") = " << Text(got) << ", not " << Text(c.want);
  }
}

// Quantiles below the smallest normal double: the nearest double to the
// true quantile, 0 where that is below half the smallest one (mpmath's
// values from tests/fixtures/subnormal_noncentral_quantiles.py; "share" is
// where the truth lies between its two neighbours, far enough from 1/2 that
// one is the nearer beyond doubt). The upper quantile of 1 - p from ln(1 -
// p) = -p meets the same x.
TEST(Noncentral, SubnormalQuantilesAreTheNearestDouble) {
  struct Case {
    bool from_log;
    double p, v, lambda, want; // want's share
  };
  const Case cases[] = {
      {true, -36.17813173723285, 0.1, 0.5, 9.9999999999846534e-313}, // 0.31
      {false, 1.9410513333061864e-16, 0.1, 0.5, 9.9999999999846534e-313},
      {false, 4.972586155980422e-17, 0.1, 0.5, 0.0}, // 0.3
      {true, -38.7900065228111, 0.1, 3.0, 0.0},      // 0.3
      {true, -537.2644752426229, 0.1, 1000.0, 0.0},  // 0.4999
      {false, 2.913541373175494e-233, 0.1, 1000.0, 2.0000000000000013e-308},
      {true, -709.4462086421661, 2.0, 0.5, 1.9999999999999726e-308}, // 0.44
  };
  for (const Case &c : cases) {
    const double got =
        c.from_log ? chisq::NoncentralQuantileFromLog(c.p, c.v, c.lambda)
                   : chisq::NoncentralQuantile(c.p, c.v, c.lambda);
    EXPECT_EQ(got, c.want) << (c.from_log ? "from ln p " : "p ") << Text(c.p)
                           << ", v " << Text(c.v) << ", lambda "
                           << Text(c.lambda) << ": got " << Text(got);
    if (!c.from_log) {
      EXPECT_EQ(chisq::NoncentralUpperQuantileFromLog(-c.p, c.v, c.lambda),
                c.want)
          << "upper from ln q = -" << Text(c.p);
    }
  }
}

// Far in the upper tail, where ln T is of order x and its exponent's
// roundings exceed ln x: the quantile still meets its tail.
TEST(Noncentral, FarUpperQuantileMeetsItsTail) {
  for (double lambda : {0.5, 30000.0, 2e6})
    for (double log_q : {-1e6, -1e10, -1e20, -1e300}) {
      const double x =
          chisq::NoncentralUpperQuantileFromLog(log_q, 1.0, lambda);
      const double log_tail = chisq::NoncentralLogUpperTail(x, 1.0, lambda);
      EXPECT_LE(std::fabs(log_tail - log_q), 4 * kUnit * std::fabs(log_q))
          << "ln q " << Text(log_q) << ", lambda " << Text(lambda) << ": x "
          << Text(x) << ", ln Q(x) " << Text(log_tail);
    }
}

// Below shape 1 with little noncentrality the far upper tail is the
// noncentral part's, mu e^(-x / 2) and the like, not the mass near 0: the
// quantile still meets its tail there.
TEST(Noncentral, FarUpperQuantileBelowShapeOneMeetsItsTail) {
  struct Case {
    double log_q, v, lambda;
  };
  const Case cases[] = {{-700.0, 1e-300, 1e-10},
                        {-1e6, 1e-10, 1.7520707107365752e-18},
                        {-1e6, 1e-10, 1.717376241217039e-18},
                        {-1000.0, 1e-300, 2.3424433286102139e-271},
                        {-1e10, 1e-300, 1e-300},
                        {-1e5, 5e-324, 1e-300}};
  for (const Case &c : cases) {
    const double x =
        chisq::NoncentralUpperQuantileFromLog(c.log_q, c.v, c.lambda);
    const double log_tail = chisq::NoncentralLogUpperTail(x, c.v, c.lambda);
    EXPECT_LE(std::fabs(log_tail - c.log_q), 4 * kUnit * std::fabs(c.log_q))
        << "ln q " << Text(c.log_q) << ", v " << Text(c.v) << ", lambda "
        << Text(c.lambda) << ": x " << Text(x) << ", ln Q(x) "
        << Text(log_tail);
  }
}

// Below shape 1 with little noncentrality the density's second term, mu
// f_(v + 2)(x), outweighs the central one wherever mu z > a, and the upper
// tail far above the mean is summed over few Poisson terms even where g's
// own peak, z - a, is far out: both against mpmath's sums of the mixture's
// terms at 40 digits, within the header's bounds.
TEST(Noncentral, TinyShapesAndNoncentralitiesAgainstMpmath) {
  struct Case {
    bool density;
    double x, v, lambda, truth;
  };
  const Case cases[] = {
      {true, 1.0, 1e-300, 1e-300, -691.56320997066548613},
      {true, 1e-10, 1e-300, 1e-280, -646.11012039930268214},
      {true, 100.0, 1e-300, 1e-290, -719.13597132939113898},
      {false, 2e6, 1e-10, 1e-10, -1000023.7189721099364326},
      {false, 2e6, 1e-10, 1e-20, -1000037.5344096726432167},
      {false, 2e6, 1e-10, 1.7520707107365752e-18, -1000037.5171406614315270},
  };
  for (const Case &c : cases) {
    const double got = c.density
                           ? chisq::NoncentralLogDensity(c.x, c.v, c.lambda)
                           : chisq::NoncentralLogUpperTail(c.x, c.v, c.lambda);
    const double bound = 32 + 4 * std::fabs(c.truth);
    EXPECT_LE(std::fabs(got - c.truth), bound * kUnit * std::fabs(c.truth))
        << (c.density ? "ln f(" : "ln Q(") << Arguments(c.x, c.v, c.lambda)
        << ") = " << Text(got) << ", true " << Text(c.truth);
  }
}

// Below v = 0.01 the density's first two terms are of a size where mu z is
// near a: its sum runs down from j = 1 by the ratio (a + j - 1) / z, whose
// a at j = 1 must not pass through a + 1, which would round a (v about
// 0.001) to a few hundred units of its own. Against mpmath's sums of the
// mixture's terms at 50 digits, within the header's bounds.
TEST(Noncentral, DensityBelowShapeOneKeepsTheShape) {
  struct Case {
    double x, v, lambda, truth;
  };
  const Case cases[] = {
      {0.20661968375567347, 0.0010414325822114576, 0.012345579545289375,
       0.0050216017099206584621},
      {0.0010089972009707572, 0.0012979759942164284, 2.648640289797938,
       0.3455118156372054228319},
  };
  for (const Case &c : cases) {
    const double got = chisq::NoncentralDensity(c.x, c.v, c.lambda);
    const double bound = 32 + 4 * std::fabs(std::log(c.truth));
    EXPECT_LE(std::fabs(got - c.truth), bound * kUnit * c.truth)
        << "f(" << Arguments(c.x, c.v, c.lambda) << ") = " << Text(got)
        << ", true " << Text(c.truth);
  }
}

// At a large shape and a small noncentrality the density's sum runs over a
// dozen terms next to its first: summed in plain doubles, their roundings
// put 3.4 units on it (Boost.Math's worst there is 2.9), and its log, ln m
// of a sum far from 1 with two roundings, was a unit off where it can be
// the double nearest the truth. mpmath's sums of the mixture's central
// densities at 60 digits.
TEST(Noncentral, DensityAndItsLogKeepTheirDigitsAtLargeShapes) {
  struct Case {
    bool log;
    double x, v, lambda, truth;
  };
  const Case cases[] = {
      {false, 2802.3214888876919, 2591.4155366798263, 0.82532641478105606,
       9.033150339807160097809e-05},
      {false, 118276.52428784606, 117843.13054382883, 0.58736523850360056,
       5.50787980017051451293e-04},
      {false, 211211.14195248188, 209918.6046088826, 0.14047800924055281,
       8.439770988663601239996e-05},
      {true, 808153.25364190619, 807919.58810080169, 0.0023775113415869624,
       -8.083801929893638551040895},
      {true, 1703.4162836391222, 1562.2041557638343, 0.0043577931561275141,
       -8.039885034388083690507199},
      {true, 1604.7081704608556, 1447.3590778882328, 0.0016702854527763191,
       -8.997330572848051400521662},
  };
  for (const Case &c : cases) {
    const double got = c.log ? chisq::NoncentralLogDensity(c.x, c.v, c.lambda)
                             : chisq::NoncentralDensity(c.x, c.v, c.lambda);
    // Two units for the density; for its log half of one, about half a unit
    // in the last place at |ln f| = 8 or 9.
    const double units = c.log ? 0.5 : 2.0;
    EXPECT_LE(std::fabs(got - c.truth), units * kUnit * std::fabs(c.truth))
        << (c.log ? "ln f(" : "f(") << Arguments(c.x, c.v, c.lambda)
        << ") = " << Text(got) << ", true " << Text(c.truth);
  }
}

// Where the shape is large beside the noncentrality the central tails are
// carried over Poisson's window, a thousand steps at v = 128696, lambda =
// 7420: the tail's additions and the sum's must not let their roundings
// add up (38 and 43 units, the bound 35.3). mpmath's sums of the mixture's
// central tails at 50 digits.
TEST(Noncentral, LongRunsKeepTheirDigits) {
  const double x = 136030.84324978298, v = 128696.10580225613,
               lambda = 7419.7631599456208;
  const double log_lower = -0.82677383195124387436;
  const double log_upper = -0.57529006102465953904;
  const double bound = 32 + 4 * std::fabs(log_lower); // S is the lower tail
  EXPECT_LE(std::fabs(chisq::NoncentralLogLowerTail(x, v, lambda) - log_lower),
            bound * kUnit * std::fabs(log_lower));
  EXPECT_LE(std::fabs(chisq::NoncentralLogUpperTail(x, v, lambda) - log_upper),
            bound * kUnit * std::fabs(log_upper));
}

// Past v + lambda = 1e20 the saddlepoint serves; three standard deviations
// either side of the mean x - v - lambda is a part in 1e10 of x, and a
// rounded x - v moved it by a unit of x (1e5 units of the log tails at v =
// 1). Lugannani and Rice's formula at 60 digits with mpmath, whose own
// error, of order 1 / (v + lambda), is far below a double's.
TEST(Noncentral, SaddlepointNearTheMeanPastTheSums) {
  struct Case {
    double x, log_lower, log_upper;
  };
  const double v = 1.0, lambda = 1.0000000000000002e+20;
  const Case cases[] = {
      {9.999999994000002e+19, -6.607725214419879762511,
       -0.001350811326055948768117},
      {1.0000000006000001e+20, -0.001350811330050006774415,
       -6.607725211465091835186},
  };
  for (const Case &c : cases) {
    // S, the smaller tail, sets the log tails' bound.
    const double bound =
        32 + 4 * std::fabs(std::fmin(c.log_lower, c.log_upper));
    EXPECT_LE(
        std::fabs(chisq::NoncentralLogLowerTail(c.x, v, lambda) - c.log_lower),
        bound * kUnit * std::fabs(c.log_lower))
        << Text(c.x);
    EXPECT_LE(
        std::fabs(chisq::NoncentralLogUpperTail(c.x, v, lambda) - c.log_upper),
        bound * kUnit * std::fabs(c.log_upper))
        << Text(c.x);
  }
}

// Quantiles that no positive double reaches. At v = 5e-324 (shape 2.5e-324)
// and lambda = 1e-300 the upper tail is Q_v(x) + mu Q_(v + 2)(x) + ..., with
// Q_v(x) about a (-ln(x / 2)), below 2e-321 at every positive double, and
// the rest at most mu = 5e-301: Q(x) < 1e-100 for all x > 0, Q(0) = 1, so
// the upper quantile of 1e-100 is about exp(-1e-100 / a) = exp(-4e223),
// which rounds to 0. At v = 1e-300 and lambda = DBL_MAX the lower tail is
// e^-mu P_v(x) (1 + O(mu x)), mu = DBL_MAX / 2, and P_v(x) = (x / 2)^a /
// Gamma(a + 1) is 1 - 4e-298 at the smallest double: ln P(x) >= -DBL_MAX /
// 2 - 1e-297 there, far above -DBL_MAX, whose quantile, where a ln(x / 2)
// = -DBL_MAX / 2, is about exp(-1.8e608), again 0.
TEST(Noncentral, QuantilesBelowEveryDoubleAreZero) {
  EXPECT_EQ(chisq::NoncentralUpperQuantile(1e-100, 5e-324, 1e-300), 0.0);
  // lambda / 2 rounds to 0 at the smallest lambda: the central median,
  // exp(-ln 2 / a), again 0.
  EXPECT_EQ(chisq::NoncentralQuantile(0.5, 5e-324, 5e-324), 0.0);
  EXPECT_EQ(chisq::NoncentralQuantileFromLog(-DBL_MAX, 1e-300, DBL_MAX), 0.0);
  // The lower tail that decides the second, at the smallest double.
  EXPECT_EQ(chisq::NoncentralLogLowerTail(DBL_TRUE_MIN, 1e-300, DBL_MAX),
            -0.5 * DBL_MAX);
}

// Past v + lambda = 1e20, where the saddlepoint's exponents carry roundings
// of the order of their units, the quantile still meets its tail; at
// lambda = DBL_MAX the median, within 2 sqrt(lambda) of lambda, is DBL_MAX
// (the lower tail at the smallest double is e^(-DBL_MAX / 2) there).
TEST(Noncentral, SaddlepointQuantilesMeetTheirTails) {
  const double cases[][2] = {{1e20, 1e20}, {1.5e20, 1e20}, {1e20, 1e5}};
  for (const auto &c : cases) {
    const double log_q = -1e20;
    const double x = chisq::NoncentralUpperQuantileFromLog(log_q, c[0], c[1]);
    const double log_tail = chisq::NoncentralLogUpperTail(x, c[0], c[1]);
    EXPECT_LE(std::fabs(log_tail - log_q), 4 * kUnit * std::fabs(log_q))
        << "v " << Text(c[0]) << ", lambda " << Text(c[1]) << ": x " << Text(x)
        << ", ln Q(x) " << Text(log_tail);
  }
  EXPECT_EQ(chisq::NoncentralQuantile(0.5, 5e-324, DBL_MAX), DBL_MAX);
}

// Where ln q is below ln Q(DBL_MAX), about -DBL_MAX / 2, the quantile is
// past the doubles: DBL_MAX, also where v is past the sums' shapes and ln Q
// plus ln q is near -DBL_MAX; just above it, a finite x that meets its tail.
TEST(Noncentral, UpperQuantilePastTheDoublesIsTheLargest) {
  struct Case {
    double log_q, v, lambda;
  };
  const Case beyond[] = {{-DBL_MAX, 1e6, 1e10},
                         {-DBL_MAX, 1e17, 1e10},
                         {-DBL_MAX, 5e-324, 3e4},
                         {-1e308, 1.0, 2e6},
                         {-9e307, 10.0, 1e5}};
  for (const Case &c : beyond)
    EXPECT_EQ(chisq::NoncentralUpperQuantileFromLog(c.log_q, c.v, c.lambda),
              DBL_MAX)
        << "ln q " << Text(c.log_q) << ", v " << Text(c.v) << ", lambda "
        << Text(c.lambda);
  for (double lambda : {1e5, 1e10}) {
    const double log_q = -8.9e307;
    const double x = chisq::NoncentralUpperQuantileFromLog(log_q, 1e6, lambda);
    const double log_tail = chisq::NoncentralLogUpperTail(x, 1e6, lambda);
    EXPECT_LT(x, DBL_MAX);
    EXPECT_LE(std::fabs(log_tail - log_q), 4 * kUnit * std::fabs(log_q))
        << "lambda " << Text(lambda) << ": x " << Text(x) << ", ln Q(x) "
        << Text(log_tail);
  }
}

// A power analysis: the power of the chi-square test with 5 degrees of
// freedom at level 0.05 against noncentrality 20, to 15 digits, at the
// critical value the library gives (mpmath's value at that double; the true
// critical value is 11.0704976935163540).
TEST(Noncentral, PowerOfATestToFifteenDigits) {
  const double critical = 11.070497693516353;
  EXPECT_LE(std::fabs(chisq::UpperQuantile(0.05, 5.0) - critical),
            2 * kUnit * critical);
  const double truth = 0.95233880103988627593;
  const double got = chisq::NoncentralUpperTail(critical, 5.0, 20.0);
  EXPECT_LE(std::fabs(got - truth), 1e-15 * truth)
      << "NoncentralUpperTail(" << Text(critical) << ", 5, 20) = " << Text(got)
      << ", true 0.95233880103988627593";
}

} // namespace

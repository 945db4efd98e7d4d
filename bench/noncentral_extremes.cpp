// SPDX-License-Identifier: MIT
// How long one call of each noncentral function takes at the extremes of
// its range: a grid of v, lambda and x (or p, or ln p) from 0 and the
// smallest subnormal to DBL_MAX, with the points on either side of each
// switch between methods, each call timed alone in the process's CPU time
// and the least of several repetitions kept, as a shared machine only ever
// adds to a time. Prints the slowest calls and the worst per function.
//
//   noncentral_extremes [repetitions] [shown]
#include "chisq/chisq.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using Function = double (*)(double, double, double);

struct Named {
  const char *name;
  Function f;
  enum { kX, kP, kLogP } first;
};

const Named kFunctions[] = {
    {"NoncentralLowerTail", chisq::NoncentralLowerTail, Named::kX},
    {"NoncentralUpperTail", chisq::NoncentralUpperTail, Named::kX},
    {"NoncentralLogLowerTail", chisq::NoncentralLogLowerTail, Named::kX},
    {"NoncentralLogUpperTail", chisq::NoncentralLogUpperTail, Named::kX},
    {"NoncentralDensity", chisq::NoncentralDensity, Named::kX},
    {"NoncentralLogDensity", chisq::NoncentralLogDensity, Named::kX},
    {"NoncentralQuantile", chisq::NoncentralQuantile, Named::kP},
    {"NoncentralUpperQuantile", chisq::NoncentralUpperQuantile, Named::kP},
    {"NoncentralQuantileFromLog", chisq::NoncentralQuantileFromLog,
     Named::kLogP},
    {"NoncentralUpperQuantileFromLog", chisq::NoncentralUpperQuantileFromLog,
     Named::kLogP},
};

// The range's extremes and a few ordinary values.
std::vector<double> Extremes() {
  return {0.0, DBL_TRUE_MIN, 1e-300, 1e-10, 0.5,  1.0,   2.0,    10.0,
          1e3, 1e5,          1e6,    1e10,  1e20, 1e300, DBL_MAX};
}

// lambda also on either side of the switches: mu = lambda / 2 at 2^-900
// (weights past the doubles' ratios) and 2^-60 (the mixture's first terms),
// the trapezoidal rule's least smoothness (c + 1 = 64^2) and the plain
// sums' largest peak (4e5), v + lambda = 1e20 (the saddlepoint).
std::vector<double> Lambdas() {
  std::vector<double> l = Extremes();
  for (double s : {0x1p-899, 0x1p-59, 8190.0, 8e5})
    l.insert(l.end(), {s * 0.99, s * 1.01});
  l.insert(l.end(), {1e20 - 1e5, 1e20 + 1e5, 4e5, 2e6, 3e4});
  return l;
}

// v also past 2^54, where a + j is not a double for every whole j.
std::vector<double> Vs() {
  std::vector<double> v = Extremes();
  v.insert(v.end(), {0.1, 1e-3, 3.0, 8190.0, 8e5, 1e17, 9e19, 1.5e20});
  return v;
}

// The quantiles' probabilities and logarithms.
std::vector<double> Probabilities() {
  return {0.0,  DBL_TRUE_MIN, 1e-300, 1e-100,      1e-10,         1e-3,
          0.05, 0.5,          0.95,   1.0 - 1e-10, 1.0 - 0x1p-53, 1.0};
}
std::vector<double> Logarithms() {
  return {-DBL_MAX, -1e300, -1e20, -1e10,  -1e6,    -1e5,          -1e3, -700.0,
          -10.0,    -1.0,   -0.5,  -1e-10, -1e-300, -DBL_TRUE_MIN, 0.0};
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Call {
  const Named *f;
  double first, v, lambda;
  double seconds;
};

} // namespace

int main(int argc, char **argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::size_t shown =
      argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : 10;
  std::vector<Call> calls;
  for (const Named &f : kFunctions) {
    const std::vector<double> firsts = f.first == Named::kX   ? Extremes()
                                       : f.first == Named::kP ? Probabilities()
                                                              : Logarithms();
    for (double v : Vs())
      for (double lambda : Lambdas())
        for (double first : firsts)
          calls.push_back({&f, first, v, lambda, HUGE_VAL});
  }
  volatile double sink = 0.0;
  for (int r = 0; r < repetitions; ++r)
    for (Call &c : calls) {
      const double start = Now();
      sink = sink + c.f->f(c.first, c.v, c.lambda);
      c.seconds = std::min(c.seconds, Now() - start);
    }
  std::sort(calls.begin(), calls.end(),
            [](const Call &a, const Call &b) { return a.seconds > b.seconds; });
  std::printf("%zu calls, the least of %d repetitions each; the slowest:\n",
              calls.size(), repetitions);
  for (std::size_t i = 0; i < shown && i < calls.size(); ++i)
    std::printf("%8.1f us  %s(%.17g, %.17g, %.17g)\n", 1e6 * calls[i].seconds,
                calls[i].f->name, calls[i].first, calls[i].v, calls[i].lambda);
  for (double limit : {100e-6, 40e-6})
    std::printf("calls over %.0f us: %td\n", 1e6 * limit,
                std::count_if(calls.begin(), calls.end(), [&](const Call &c) {
                  return c.seconds > limit;
                }));
  std::printf("the worst per function:\n");
  for (const Named &f : kFunctions)
    for (const Call &c : calls)
      if (c.f == &f) {
        std::printf("%8.1f us  %s(%.17g, %.17g, %.17g)\n", 1e6 * c.seconds,
                    f.name, c.first, c.v, c.lambda);
        break;
      }
  return 0;
}

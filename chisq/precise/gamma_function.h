// SPDX-License-Identifier: MIT
// The gamma function to full precision, in the forms the precise
// distribution needs; internal to the library.
#ifndef CHISQ_GAMMA_FUNCTION_H
#define CHISQ_GAMMA_FUNCTION_H

#include "chisq/precise/double_double.h"

namespace chisq::detail {

// 1 / Gamma(1 + t) - 1 for -1/2 <= t <= 1, with full relative precision
// near t = 0 (about Euler's gamma times t).
double RecipGamma1pm1(double t);

// The same in double-double for 0 <= t <= 1/2: within about 2^-60 of it
// where t is small, as Q for the smallest shapes needs it.
DoubleDouble FineRecipGamma1pm1(double t);

// k = 2a where a is a whole or half shape from 1/2 to 100 (1 to 200
// degrees of freedom), where the functions below take their values from
// tables, else -1; inline, as every tail asks.
inline int ShapeIndex(double a) {
  const double twice = 2.0 * a;
  if (twice > 0.0 && twice <= 200.0 &&
      twice == static_cast<double>(static_cast<int>(twice)))
    return static_cast<int>(twice);
  return -1;
}

// Whether a is such a shape.
inline bool TabulatedShape(double a) { return ShapeIndex(a) > 0; }

// ln Gamma(1 + a) for 0 <= a <= 10.5 and the tabulated shapes, in
// double-double, within 2^-60 absolute (0.21 2^-60 the worst of 20,000
// points against mpmath).
DoubleDouble LogGamma1p(double a);

// ln(2 Gamma(a)) for 1/2 <= a <= 11.5 and the tabulated shapes, in
// double-double: the chi-square density's constant, from ln Gamma(1 + a)
// from shape 1 up.
DoubleDouble LogTwiceGamma(double a);

// ln Gamma*(a), Gamma*(a) = Gamma(a) / (sqrt(2 pi / a) (a / e)^a), given
// y = 1 / a for a >= 10: Stirling's series, its error below 2e-18
// absolute.
double LogScaledGamma(double y);

// The same given also k = ShapeIndex(a): at the tabulated shapes from 10
// up, the double nearest, from a table.
double LogScaledGamma(double y, int k);

} // namespace chisq::detail

#endif

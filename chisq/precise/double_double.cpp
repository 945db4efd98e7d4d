// SPDX-License-Identifier: MIT
// Dekker's exact product (T. J. Dekker, Numerische Mathematik 18, 1971) with
// a factor from 2^500 up, and for an infinite or NaN product, out of line so
// that the common case in double_double.h stays small enough to inline: the
// larger factor split scaled down by 2^64, where neither the splitting nor
// the halves' products can overflow, its low part scaled back.
#include "chisq/precise/double_double.h"

namespace chisq::detail {

DoubleDouble WideProduct(double a, double b) {
  const double p = a * b;
  if (std::isnan(p) || std::isinf(p))
    return {p, 0.0};
  const DoubleDouble s = std::fabs(a) >= std::fabs(b)
                             ? SplitProduct(a * 0x1p-64, b)
                             : SplitProduct(a, b * 0x1p-64);
  return {p, s.lo * 0x1p64};
}

} // namespace chisq::detail
